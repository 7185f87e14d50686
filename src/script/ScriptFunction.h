#pragma once
// A script function as a native service keeps it: the call, and the identity of the script value
// behind it, so that "the same function" passed again can be found (the binding gives every copy
// of one script function the same identity). Native callers that never look a function up again
// may leave the identity null; a null identity matches nothing.
#include <functional>

namespace Brimwork {

template <class Sig> struct ScriptFunction {
    std::function<Sig> call;
    const void* identity = nullptr;

    ScriptFunction() = default;
    ScriptFunction(std::function<Sig> fn, const void* id = nullptr) : call(std::move(fn)), identity(id) {}

    explicit operator bool() const { return static_cast<bool>(call); }
    bool SameAs(const ScriptFunction& other) const {
        return identity != nullptr && identity == other.identity;
    }
    void Release() {
        call = nullptr;
        identity = nullptr;
    }
};

} // namespace Brimwork
