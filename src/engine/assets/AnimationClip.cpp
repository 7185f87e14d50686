/*
 * Keeps a clip's events in time order and its curves unique per path, type and property. Both ways
 * of adding events maintain the order, and the clip's length is derived from the curves unless one
 * was set.
 */
#include "engine/assets/AnimationClip.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip() = default;
AnimationClip::AnimationClip(std::string name) : Asset(std::move(name)) {}
AnimationClip::~AnimationClip() = default;

float AnimationClip::length() const {
    // Negative means not set. setLength() raises negative input to 0, so once a length is set the
    // curves no longer decide it.
    if (explicitLength_ >= 0.0f) {
        return explicitLength_;
    }
    float end = 0.0f;
    for (const auto& b : curves_) {
        if (!b.curve.keys().empty()) {
            // Keys are sorted by time, so the last one ends the curve. Starting from 0 means a
            // clip without curves has length 0.
            end = std::max(end, b.curve.keys().back().time);
        }
    }
    return end;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound lands after events of equal time, which keeps them in the order they were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    events_ = std::move(events);
}

// The pointers lead into events_, so they are valid only until the events are next changed.
std::vector<const AnimationEvent*> AnimationClip::EventsBetween(float from, float to) const {
    std::vector<const AnimationEvent*> out;
    for (const auto& e : events_) {
        // Open at the start and closed at the end, so steps 0 to 1 and 1 to 2 fire an event at 1
        // once, in the first.
        if (e.time > from && e.time <= to) {
            out.push_back(&e);
        }
    }
    return out;
}

void AnimationClip::SetCurve(const std::string& path, const std::string& type, const std::string& property,
                             const AnimationCurve& curve) {
    auto it = std::find_if(curves_.begin(), curves_.end(), [&](const AnimationCurveBinding& b) {
        return b.path == path && b.type == type && b.property == property;
    });
    if (curve.keys().empty()) {
        if (it != curves_.end()) {
            curves_.erase(it);
        }
        return;
    }
    if (it != curves_.end()) {
        it->curve = curve;
    } else {
        curves_.push_back({path, type, property, curve});
    }
}

// The pointer leads into curves_; adding or removing a curve can invalidate it.
const AnimationCurve* AnimationClip::GetCurve(const std::string& path, const std::string& type,
                                              const std::string& property) const {
    for (const auto& b : curves_) {
        if (b.path == path && b.type == type && b.property == property) {
            return &b.curve;
        }
    }
    return nullptr;
}

} // namespace engine
