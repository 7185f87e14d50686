#pragma once
// An animator controller as data: parameters with defaults, and states of one layer (name, clip,
// speed, tag) with a default state. Nothing runs it here.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AnimationClip;

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> motion;
    float speed = 1.0f;
    std::string tag;
};

class AnimatorController : public Asset {
public:
    AnimatorController();
    explicit AnimatorController(std::string name);
    ~AnimatorController() override;
    std::string typeName() const override { return "AnimatorController"; }

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    // False (nothing added) when a parameter of that name exists.
    bool AddParameter(AnimatorControllerParameter parameter);
    const AnimatorControllerParameter* FindParameter(const std::string& name) const;

    const std::vector<AnimatorState>& states() const { return states_; }
    // False when a state of that name exists. The first state added becomes the default.
    bool AddState(AnimatorState state);
    const AnimatorState* FindState(const std::string& name) const;
    const std::string& defaultState() const { return defaultState_; }
    bool SetDefaultState(const std::string& name);

    // Every state's clip, once each, in state order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

private:
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::string defaultState_;
};

} // namespace engine
