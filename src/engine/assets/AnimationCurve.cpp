/*
 * Stores keyframes in time order and computes values between them. Evaluation first folds a time
 * outside the keys back into their range by the wrap mode, then finds the two keys around it and
 * blends them with a cubic. The editing methods keep the order that this search relies on.
 */
#include "engine/assets/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope a division by zero, so one key is returned and the end
    // value is dropped.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // From (0, 0) to (2, 4) the slope is 2. With it as the tangent on both inner sides, the cubic
    // becomes a straight line.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // Both tangents default to 0, so the curve leaves and arrives flat: a quarter of the way in
    // time it has covered about 0.156 of the change, halfway exactly half.
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Keys of equal time are kept here, in their given order, whereas AddKey() refuses a second
    // key at the same time.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        return -1;
    }
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe(time, value));
    // Only the new key is smoothed; the tangents of its neighbours stay as they were.
    if (index >= 0) {
        SmoothTangents(index, 0.0f);
    }
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) {
        return -1;
    }
    // Checked before the erase, so a refused move leaves the curve unchanged. After it AddKey()
    // cannot meet a taken time, and the index returned may differ from the old one.
    for (int i = 0; i < length(); ++i) {
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) {
            return -1;
        }
    }
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) {
        keys_.erase(keys_.begin() + index);
    }
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length()) {
        return;
    }
    const size_t i = static_cast<size_t>(index);
    Keyframe& k = keys_[i];
    const bool hasPrev = i > 0;
    const bool hasNext = i + 1 < keys_.size();
    float slopeIn = 0.0f;
    float slopeOut = 0.0f;
    if (hasPrev) {
        const Keyframe& p = keys_[i - 1];
        slopeIn = (k.value - p.value) / (k.time - p.time);
    }
    if (hasNext) {
        const Keyframe& n = keys_[i + 1];
        slopeOut = (n.value - k.value) / (n.time - k.time);
    }
    float tangent = 0.0f;
    if (hasPrev && hasNext) {
        const float w = std::clamp(weight, -1.0f, 1.0f);
        // The two factors add up to 1. With slopes 1 in and 3 out, weight 0 gives 2, weight -1
        // gives 1 and weight 1 gives 3.
        tangent = slopeIn * (1.0f - w) * 0.5f + slopeOut * (1.0f + w) * 0.5f;
    } else if (hasPrev) {
        tangent = slopeIn;
    } else if (hasNext) {
        tangent = slopeOut;
    }
    k.inTangent = tangent;
    k.outTangent = tangent;
}

float AnimationCurve::Segment(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    if (dt <= 0.0f) {
        return a.value;
    }
    // A step has to be caught before the blend, where an infinite tangent would yield infinity or
    // NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs from 0 to 1, hence the factor dt. For keys
    // (0, 0) and (2, 4) with tangents 2, time 1 gives t = 0.5 and 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Needs at least one key, which Evaluate() checks before calling.
float AnimationCurve::WrapTime(float time) const {
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float span = end - start;
    if (span <= 0.0f) {
        return start;
    }
    const WrapMode mode = time < start ? preWrap_ : postWrap_;
    if (mode == WrapMode::Loop) {
        // fmod keeps the sign of its first argument, so times before the start need one span
        // added. With keys from 1 to 3, time 0 gives -1, then 1, and reads the curve at 2.
        float m = std::fmod(time - start, span);
        if (m < 0.0f) {
            m += span;
        }
        return start + m;
    }
    if (mode == WrapMode::PingPong) {
        // One period is there and back, two spans. With keys from 0 to 2, time 3 leaves 3, which
        // is past the span and mirrors to 4 - 3 = 1.
        float m = std::fmod(time - start, 2.0f * span);
        if (m < 0.0f) {
            m += 2.0f * span;
        }
        return start + (m <= span ? m : 2.0f * span - m);
    }
    // The remaining modes, Default and ClampForever included, hold the end value.
    return std::clamp(time, start, end);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (keys_.size() == 1) {
        return keys_.front().value;
    }
    if (time < keys_.front().time || time > keys_.back().time) {
        time = WrapTime(time);
    }
    // The two end checks also guarantee that the search below finds a key with another one before
    // it, so both `it` and `it - 1` can be read.
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    return Segment(a, b, time);
}

} // namespace engine
