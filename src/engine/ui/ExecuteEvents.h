#pragma once
// Delivery of one event to the handlers on an object. Every enabled component of the object that
// implements the handler interface gets the call; an exception from one handler is logged and the
// others still run.
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

class ExecuteEvents {
public:
    template <class H> static bool CanHandle(const SceneObject* o) {
        if (!o || !o->alive() || !o->activeInHierarchy()) {
            return false;
        }
        for (auto& c : o->components()) {
            if (Accepts<H>(c.get())) {
                return true;
            }
        }
        return false;
    }

    // The object itself or its nearest parent that has a handler of this kind.
    template <class H> static SceneObject* GetEventHandler(SceneObject* o) {
        for (; o; o = o->parentObject()) {
            if (CanHandle<H>(o)) {
                return o;
            }
        }
        return nullptr;
    }

    template <class H, class F> static bool Execute(SceneObject* o, F&& call) {
        if (!CanHandle<H>(o)) {
            return false;
        }
        std::vector<Ref<Component>> targets;
        for (auto& c : o->components()) {
            if (Accepts<H>(c.get())) {
                targets.emplace_back(c.get());
            }
        }
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (!c) {
                continue;
            }
            try {
                call(*dynamic_cast<H*>(c));
            } catch (const std::exception& e) {
                Log::Exception(std::string("UI event: ") + e.what());
            } catch (...) {
                Log::Exception("UI event: unknown exception");
            }
        }
        return true;
    }

    // Executes on the nearest handler up the hierarchy; returns the object that handled it.
    template <class H, class F> static SceneObject* ExecuteHierarchy(SceneObject* o, F&& call) {
        SceneObject* target = GetEventHandler<H>(o);
        if (target) {
            Execute<H>(target, call);
        }
        return target;
    }

private:
    template <class H> static bool Accepts(Component* c) {
        if (!c || !c->alive() || !dynamic_cast<H*>(c)) {
            return false;
        }
        auto* b = dynamic_cast<Behaviour*>(c);
        return !b || b->isActiveAndEnabled();
    }
};

} // namespace engine
