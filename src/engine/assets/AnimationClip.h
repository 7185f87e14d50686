#pragma once
// An animation clip as data: curves bound to (object path, component type, property), events at
// times, a wrap mode and a length. Nothing plays it here.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/Asset.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::shared_ptr<Object> objectReferenceParameter;
};

struct AnimationCurveBinding {
    std::string path;     // object path below the animated root ("" for the root)
    std::string type;     // component type name
    std::string property; // property name
    AnimationCurve curve;
};

class AnimationClip : public Asset {
public:
    AnimationClip();
    explicit AnimationClip(std::string name);
    ~AnimationClip() override;
    std::string typeName() const override { return "AnimationClip"; }

    // The end of the latest curve, unless set explicitly (content clips bring their own length).
    float length() const;
    void setLength(float seconds) { explicitLength_ = seconds < 0.0f ? 0.0f : seconds; }
    float frameRate() const { return frameRate_; }
    void setFrameRate(float fps) { frameRate_ = fps; }
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // Looping clips repeat: the loop flag, or a loop / ping-pong wrap mode.
    bool isLooping() const { return loop_ || wrapMode_ == WrapMode::Loop || wrapMode_ == WrapMode::PingPong; }
    void setLoop(bool loop) { loop_ = loop; }
    bool legacy() const { return legacy_; }
    void setLegacy(bool legacy) { legacy_ = legacy; }

    // Sorted by time; events at the same time keep the order they were added in.
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent event);
    void SetEvents(std::vector<AnimationEvent> events);
    // Events with from < time <= to (what a play step from `from` to `to` fires).
    std::vector<const AnimationEvent*> EventsBetween(float from, float to) const;

    const std::vector<AnimationCurveBinding>& curves() const { return curves_; }
    // Adds or replaces the curve of that binding; an empty curve removes it.
    void SetCurve(const std::string& path, const std::string& type, const std::string& property,
                  const AnimationCurve& curve);
    const AnimationCurve* GetCurve(const std::string& path, const std::string& type,
                                   const std::string& property) const;
    void ClearCurves() { curves_.clear(); }

private:
    std::vector<AnimationEvent> events_;
    std::vector<AnimationCurveBinding> curves_;
    float explicitLength_ = -1.0f;
    float frameRate_ = 60.0f;
    WrapMode wrapMode_ = WrapMode::Default;
    bool loop_ = false;
    bool legacy_ = false;
};

} // namespace engine
