/*
 * Makes Animation and Animator known to ComponentTypes under the same names their typeName
 * returns.
 */
#include "engine/tween/AnimationTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Animator.h"

namespace engine {

void AnimationTypes::Register() {
    ComponentTypes::Register<Animation>("Animation");
    ComponentTypes::Register<Animator>("Animator");
}

} // namespace engine
