#pragma once
// One process-wide pool of lists per element type. Lists come back empty but keep their capacity,
// so mesh builders reuse their buffers instead of allocating on every rebuild. Main thread only.
//
//   auto verts = ListPool<engine::Vec3>::Get();
//   ... fill *verts, hand it to the mesh ...
//   ListPool<engine::Vec3>::Release(std::move(verts)); // do not touch it afterwards
#include <memory>
#include <vector>

#include "common/ObjectPool.h"
#include "engine/core/Engine.h"

template <class T> class ListPool {
public:
    using List = std::vector<T>;

    static std::shared_ptr<List> Get() { return s_ListPool().Get(); }
    static void Release(std::shared_ptr<List> toRelease) { s_ListPool().Release(std::move(toRelease)); }

    // The pool itself, for its counts.
    static const ObjectPool<List>& pool() { return s_ListPool(); }

private:
    static ObjectPool<List> MakePool() {
        return ObjectPool<List>(nullptr, [](List& list) { list.clear(); });
    }
    static ObjectPool<List>& s_ListPool() {
        static ObjectPool<List> pool = MakePool();
        // An engine reset starts every element type with a fresh pool.
        [[maybe_unused]] static const bool hooked =
            (engine::Engine::AddResetHook([] { s_ListPool() = MakePool(); }), true);
        return pool;
    }
};
