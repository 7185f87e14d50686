#pragma once
// Hashing and equality of handles by the object they were made for rather than by what they read:
// a destroyed object's handle reads null at once but keeps its identity until the engine frees the
// object after the frame. Owners remove elements before destroying them.
#include <cstddef>
#include <functional>

#include "engine/core/Object.h"

namespace Ostrel {

struct RefIdentityHash {
    template <class T> size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.identity());
    }
};

struct RefIdentityEqual {
    template <class T> bool operator()(const engine::Ref<T>& a, const engine::Ref<T>& b) const noexcept {
        return a.identity() == b.identity();
    }
};

} // namespace Ostrel
