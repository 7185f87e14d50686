/*
 * Holds an animator's parameters and states in insertion order and keeps names unique within each
 * list. Adding goes through the matching lookup first, a linear search by name, and the default
 * state is stored as a name that is checked against the states.
 */
#include "engine/assets/AnimatorController.h"

#include <algorithm>

#include "engine/assets/AnimationClip.h"

namespace engine {

AnimatorController::AnimatorController() = default;
AnimatorController::AnimatorController(std::string name) : Asset(std::move(name)) {}
AnimatorController::~AnimatorController() = default;

bool AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
    if (FindParameter(parameter.name)) {
        return false;
    }
    parameters_.push_back(std::move(parameter));
    return true;
}

// The pointer leads into the vector, so a later AddParameter() can invalidate it.
const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const auto& p : parameters_) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

bool AnimatorController::AddState(AnimatorState state) {
    if (FindState(state.name)) {
        return false;
    }
    if (states_.empty()) {
        // Copied before the state is moved into the list, which may leave its name empty.
        defaultState_ = state.name;
    }
    states_.push_back(std::move(state));
    return true;
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const auto& s : states_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// An unknown name leaves the current default in place.
bool AnimatorController::SetDefaultState(const std::string& name) {
    if (!FindState(name)) {
        return false;
    }
    defaultState_ = name;
    return true;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& s : states_) {
        // States without a clip are skipped, and clips are compared by pointer, so two equal but
        // separate clips are both listed.
        if (s.motion && std::find(out.begin(), out.end(), s.motion) == out.end()) {
            out.push_back(s.motion);
        }
    }
    return out;
}

} // namespace engine
