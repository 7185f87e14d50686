#pragma once
// Plays one animation clip on an object: advances its time, fires the clip's events whose times
// are passed (an event at time t fires once the play time reaches t; events at 0 fire on the
// first step), wraps looping clips (firing the events of every pass), and applies the clip's
// curves to the object.
//
// Events go to the AnimationEventReceiver components of the object, in component order; an event
// that no receiver takes is logged as an error. An exception from a receiver is logged and the
// other events still fire.
//
// Curves bound to ("path", type, property): "GameObject" "m_IsActive"; "Transform" or
// "RectTransform" "m_LocalPosition.x|y|z", "m_LocalScale.x|y|z", "localEulerAnglesRaw.x|y|z";
// "RectTransform" "m_AnchoredPosition.x|y", "m_SizeDelta.x|y"; any behaviour "m_Enabled";
// "CanvasGroup" "m_Alpha"; graphics "m_Color.r|g|b|a"; "Image" "m_FillAmount"; and any component
// implementing AnimatedProperties.
#include <memory>
#include <string>

namespace engine {

class AnimationClip;
class SceneObject;

class ClipPlayer {
public:
    void Play(std::shared_ptr<AnimationClip> clip);
    void Stop();
    bool playing() const { return playing_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float time() const { return time_; }
    void setTime(float t);
    // Normalised time: time / length.
    float normalizedTime() const;
    float speed = 1.0f;
    // Treat the clip as looping, whatever it says.
    bool forceLoop = false;
    // Keep playing at the end (the last pose holds) instead of stopping.
    bool clampForever = false;

    // Advances by dt seconds (scaled by speed) on `target`. Returns false once stopped.
    bool Step(SceneObject* target, float dt);

    // Applies the curves at the current time.
    void Sample(SceneObject* target) const;

    // Offers an event to the receivers of `target`.
    static void Fire(SceneObject* target, const AnimationClip& clip, const struct AnimationEvent& event);

private:
    void FireBetween(SceneObject* target, float from, float to, bool includeFrom);

    std::shared_ptr<AnimationClip> clip_;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false; // no step since Play: events at the start time fire too
};

} // namespace engine
