#pragma once
// Group settings for a subtree of the UI: transparency multiplied into every element below,
// whether the elements take input and whether they block ray casts. Groups multiply down the
// hierarchy until one ignores its parent groups.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;

class SceneObject;

class CanvasGroup : public Behaviour {
public:
    std::string typeName() const override { return "CanvasGroup"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    float alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void setAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The group of the object, added when it has none.
    static CanvasGroup* GetOrAdd(SceneObject* object);

    // Over the object and its parents: the product of the enabled groups' alpha, and whether every
    // one of them lets input through / blocks ray casts.
    static float GroupAlpha(const SceneObject* object);
    static bool GroupsAllowInteraction(const SceneObject* object);
    static bool GroupsBlockRaycasts(const SceneObject* object);

private:
    float alpha_ = 1.0f;
};

} // namespace engine
