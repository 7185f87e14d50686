/*
 * Combines the settings of the enabled groups on an object and its parents. WalkGroups climbs the
 * tree and the three static queries fold what it visits, starting from 1 or true, so an object
 * without groups is opaque, takes input and blocks ray casts.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Maths.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

void CanvasGroup::setAlpha(float a) {
    alpha_ = Maths::Clamp(a, 0.0f, 1.0f);
}

CanvasGroup* CanvasGroup::GetOrAdd(SceneObject* object) {
    if (!object) {
        return nullptr;
    }
    if (auto* g = object->GetComponent<CanvasGroup>()) {
        return g;
    }
    return object->AddComponent<CanvasGroup>();
}

namespace {
// A group that ignores its parents ends the climb only after the other groups on the same object
// have been visited.
template <class F> void WalkGroups(const SceneObject* object, F&& f) {
    for (const SceneObject* o = object; o; o = o->parentObject()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            f(g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}
} // namespace

float CanvasGroup::GroupAlpha(const SceneObject* object) {
    float a = 1.0f;
    // Two nested groups of 0.5 each give 0.25.
    WalkGroups(object, [&](CanvasGroup* g) { a *= g->alpha(); });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* object) {
    bool ok = true;
    WalkGroups(object, [&](CanvasGroup* g) { ok = ok && g->interactable; });
    return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneObject* object) {
    bool ok = true;
    WalkGroups(object, [&](CanvasGroup* g) { ok = ok && g->blocksRaycasts; });
    return ok;
}

void CanvasGroup::Visit(FieldVisitor& v) {
    v.Field("alpha", alpha_);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
    // Visiting can write alpha_ directly, past setAlpha, so the range is restored here.
    alpha_ = Maths::Clamp(alpha_, 0.0f, 1.0f);
}

} // namespace engine
