#pragma once
// Plays animation clips on its object, by name, stepped by the frame clock (game time) in its
// Update. With playAutomatically the default clip starts when the component is enabled; its first
// step is in the first Update after that, and fires the events at time 0.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/ClipPlayer.h"

namespace engine {

class FieldVisitor;

class AnimationClip;

class Animation : public Behaviour {
public:
    std::string typeName() const override { return "Animation"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    // The default clip (also added under its own name).
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<AnimationClip> c);
    bool playAutomatically = true;

    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    void RemoveClip(const std::string& name);
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(clips_.size()); }

    // Plays the default clip / the named clip from its start; false when there is none.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return player_.playing(); }
    bool IsPlaying(const std::string& name) const;
    // The clip that plays (or played last).
    const std::string& currentName() const { return current_; }
    float time() const { return player_.time(); }
    void setTime(float t) { player_.setTime(t); }
    float speed() const { return player_.speed; }
    void setSpeed(float s) { player_.speed = s; }
    // Moves to the current time without waiting for the frame (applies curves, fires nothing).
    void Sample() { player_.Sample(sceneObject()); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<AnimationClip> clip_;
    std::map<std::string, std::shared_ptr<AnimationClip>> clips_;
    std::string current_;
    ClipPlayer player_;
};

} // namespace engine
