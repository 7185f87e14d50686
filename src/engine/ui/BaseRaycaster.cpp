/*
 * Keeps the shared list of enabled raycasters: OnEnable appends, OnDisable removes, and All hands
 * out the ones that are still alive and active.
 */
#include "engine/ui/BaseRaycaster.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// The hook is added once, on first use, and empties the list when the engine resets.
std::vector<Ref<BaseRaycaster>>& Registry() {
    static std::vector<Ref<BaseRaycaster>> list;
    static const bool hooked = [] {
        Engine::AddResetHook([] { list.clear(); });
        return true;
    }();
    (void)hooked;
    return list;
}
} // namespace

BaseRaycaster::BaseRaycaster() = default;
BaseRaycaster::~BaseRaycaster() = default;

void BaseRaycaster::OnEnable() {
    auto& r = Registry();
    // A second enable keeps the existing place, so no raycaster is asked twice.
    for (auto& ref : r) {
        if (ref.get() == this) {
            return;
        }
    }
    r.push_back(Ref<BaseRaycaster>(this));
}

void BaseRaycaster::OnDisable() {
    auto& r = Registry();
    // Entries whose object is gone are dropped in the same pass.
    r.erase(std::remove_if(
                r.begin(), r.end(),
                [this](const Ref<BaseRaycaster>& ref) { return ref.get() == nullptr || ref.get() == this; }),
            r.end());
}

void BaseRaycaster::OnDestroy() {
    OnDisable();
}

std::vector<BaseRaycaster*> BaseRaycaster::All() {
    std::vector<BaseRaycaster*> out;
    for (auto& ref : Registry()) {
        if (BaseRaycaster* r = ref.get(); r && r->isActiveAndEnabled()) {
            out.push_back(r);
        }
    }
    return out;
}

} // namespace engine
