/*
 * Replaces the animator's controller in Awake, using the two saved names, which must therefore be
 * filled in by then. Without an animator, or in a variant that keeps its art, nothing is loaded
 * and nothing raises.
 */
#include "ui/LocalizationAnimator.h"

#include "bundles/ResourceManager.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Animator.h"
#include "ui/LocalizationVariant.h"

namespace Ostrel {

void LocalizationAnimator::Visit(engine::FieldVisitor& v) {
    v.Field("abName", abName);
    v.Field("animatorName", animatorName);
}

void LocalizationAnimator::Awake() {
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (animator != nullptr && LocalizationVariant::SwapsArt()) {
        animator->setRuntimeAnimatorController(LocalizationVariant::Resources().LoadAbAnimator(abName, animatorName));
    }
}

} // namespace Ostrel
