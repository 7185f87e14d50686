#pragma once
// A script value used as a key and compared by identity (the binding passes the address of the
// script object, and keeps the object alive through `keep` so the address is not reused while the
// key is held). A nil key has a null identity and equals only another nil key.
#include <memory>

namespace Brimwork {

struct ScriptHandle {
    const void* identity = nullptr;
    std::shared_ptr<void> keep;

    ScriptHandle() = default;
    ScriptHandle(const void* id, std::shared_ptr<void> holder = nullptr)
        : identity(id), keep(std::move(holder)) {}

    bool operator==(const ScriptHandle& other) const { return identity == other.identity; }
};

} // namespace Brimwork
