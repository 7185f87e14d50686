#pragma once
// A curve of one value over time through keyframes, cubic (Hermite) between neighbouring keys with
// the out-tangent of the left key and the in-tangent of the right one. An infinite tangent makes
// the segment a step (the left key's value). Outside the keys the wrap modes decide: clamp holds
// the end value, loop repeats, ping-pong goes back and forth.
#include <vector>

#include "engine/serial/FieldVisitor.h"

namespace engine {

// Playback wrap of clips and curves.
enum class WrapMode : int { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0.0f, float out = 0.0f)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    void Visit(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("inTangent", inTangent);
        v.Field("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    // Inserts in time order; -1 when a key already sits at that time. The (time, value) form gives
    // the new key smoothed tangents from its neighbours.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key `index` (re-sorted; -1 for a bad index or a time taken by another key).
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    // Tangents of key `index` from the slopes to its neighbours: weight 0 takes their mean, a weight
    // w in (-1, 1) leans toward the incoming (w < 0) or outgoing (w > 0) slope. An end key takes its
    // one slope.
    void SmoothTangents(int index, float weight);

    float Evaluate(float time) const;

    WrapMode preWrapMode() const { return preWrap_; }
    WrapMode postWrapMode() const { return postWrap_; }
    void setPreWrapMode(WrapMode m) { preWrap_ = m; }
    void setPostWrapMode(WrapMode m) { postWrap_ = m; }

    void Visit(FieldVisitor& v) {
        v.Field("keys", keys_);
        v.Field("preWrapMode", preWrap_);
        v.Field("postWrapMode", postWrap_);
        if (v.loading()) {
            SetKeys(std::move(keys_));
        }
    }

private:
    float WrapTime(float time) const;
    static float Segment(const Keyframe& a, const Keyframe& b, float time);

    std::vector<Keyframe> keys_;
    WrapMode preWrap_ = WrapMode::Clamp;
    WrapMode postWrap_ = WrapMode::Clamp;
};

} // namespace engine
