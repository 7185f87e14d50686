/*
 * Turns a controller's states into clip playback: Play looks a state up by name, gives its motion
 * to a ClipPlayer and keeps its speed, which Update multiplies into the player's speed on every
 * frame. Setting a controller clears the parameters and stops playback before the new defaults and
 * the default state take effect.
 */
#include "engine/tween/Animator.h"

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Clock.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
    controller_ = std::move(c);
    floats_.clear();
    ints_.clear();
    bools_.clear();
    player_.Stop();
    state_.clear();
    if (!controller_) {
        return;
    }
    for (const auto& p : controller_->parameters()) {
        switch (p.type) {
        case AnimatorControllerParameterType::Float:
            floats_[p.name] = p.defaultFloat;
            break;
        case AnimatorControllerParameterType::Int:
            ints_[p.name] = p.defaultInt;
            break;
        case AnimatorControllerParameterType::Bool:
        // Triggers share the map of bools, so a set trigger stays true until ResetTrigger or
        // SetBool clears it.
        case AnimatorControllerParameterType::Trigger:
            bools_[p.name] = p.defaultBool;
            break;
        }
    }
    // An inactive animator starts nothing here; OnEnable plays the default state later.
    if (isActiveAndEnabled() && !controller_->defaultState().empty()) {
        Play(controller_->defaultState());
    }
}

bool Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!controller_) {
        return false;
    }
    const AnimatorState* s = controller_->FindState(stateName);
    if (!s) {
        return false;
    }
    state_ = s->name;
    stateSpeed_ = s->speed;
    // A state without a motion still becomes the current one and Play returns true, but the player
    // is then not playing.
    player_.Play(s->motion);
    // This must follow the player's Play, which sets the time to 0. With a motion of 2 seconds, a
    // normalizedTime of 0.25 starts at 0.5 seconds.
    if (s->motion && normalizedTime > 0.0f) {
        player_.setTime(normalizedTime * s->motion->length());
    }
    // A state holds its last pose at the end, as animator states do.
    player_.clampForever = s->motion && !s->motion->isLooping();
    return true;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it == bools_.end() ? false : it->second;
}

void Animator::OnEnable() {
    if (controller_ && !controller_->defaultState().empty()) {
        Play(controller_->defaultState());
    }
}

void Animator::OnDisable() {
    player_.Stop();
}

void Animator::Update() {
    player_.speed = speed * stateSpeed_;
    player_.Step(sceneObject(), Time::deltaTime());
}

void Animator::Visit(FieldVisitor& v) {
    std::shared_ptr<AnimatorController> c = controller_;
    v.Field("controller", c);
    v.Field("speed", speed);
    // Setting a controller resets parameters and playback, so loading the one already in use skips
    // it.
    if (v.loading() && c != controller_) {
        setRuntimeAnimatorController(c);
    }
}

} // namespace engine
