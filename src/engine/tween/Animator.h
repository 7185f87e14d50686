#pragma once
// Runs an animator controller on its object: plays the controller's default state when enabled
// (looping as its clip says), or the state asked for by Play, at the state's speed times the
// animator's speed; keeps the controller's parameters. Transitions between states are not run: the
// host plays states by name. Events and curves of the state's clip work as with Animation.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/ClipPlayer.h"

namespace engine {

class FieldVisitor;

class AnimatorController;

class Animator : public Behaviour {
public:
    std::string typeName() const override { return "Animator"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Resets the parameters to the controller's defaults; the default state plays from the next
    // frame when the animator is enabled.
    void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);
    float speed = 1.0f;

    // False when the state is unknown.
    bool Play(const std::string& stateName, float normalizedTime = 0.0f);
    const std::string& currentStateName() const { return state_; }
    bool isPlaying() const { return player_.playing(); }
    float stateTime() const { return player_.time(); }

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { bools_[name] = true; }
    void ResetTrigger(const std::string& name) { bools_[name] = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<AnimatorController> controller_;
    std::string state_;
    float stateSpeed_ = 1.0f;
    ClipPlayer player_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
};

} // namespace engine
