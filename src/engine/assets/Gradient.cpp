/*
 * Evaluates a gradient by sampling colour keys and alpha keys separately and joining the results.
 * Sample relies on its keys being in time order, so both setters pass their list through
 * SortAndCap before storing it. The two lists may differ in length and times, but share one mode.
 */
#include "engine/assets/Gradient.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
template <class Key> void SortAndCap(std::vector<Key>& keys, const char* what) {
    // Stable, so keys with equal times keep the order they were given in, which decides the
    // colours on each side of a hard step.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (keys.size() > Gradient::kMaxKeys) {
        Log::Error(std::string("Gradient: at most 8 ") + what + " keys are kept; " +
                   std::to_string(keys.size()) + " were given.");
        // Cutting after the sort drops the keys with the latest times, whatever their place in the
        // input.
        keys.resize(Gradient::kMaxKeys);
    }
}

// Interpolates (or picks, in fixed mode) among time-sorted keys; get(k) reads a key's value.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, Get get) {
    if (keys.empty()) {
        return none;
    }
    if (time <= keys.front().time) {
        return get(keys.front());
    }
    if (time >= keys.back().time) {
        return get(keys.back());
    }
    size_t i = 1;
    while (i < keys.size() && keys[i].time < time) {
        ++i;
    }
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (mode == GradientMode::Fixed) {
        return get(b);
    }
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    // With keys at 0.2 and 0.6, time 0.3 gives t = 0.25, a quarter of the way from a to b.
    return get(a) + (get(b) - get(a)) * t;
}
} // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    setColorKeys(std::move(colorKeys));
    setAlphaKeys(std::move(alphaKeys));
}

void Gradient::setColorKeys(std::vector<GradientColorKey> keys) {
    SortAndCap(keys, "colour");
    colorKeys_ = std::move(keys);
}

void Gradient::setAlphaKeys(std::vector<GradientAlphaKey> keys) {
    SortAndCap(keys, "alpha");
    alphaKeys_ = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
    Color rgb = Sample(colorKeys_, time, mode_, Color::white(), [](const GradientColorKey& k) {
        // Alpha comes from its own keys, so the colour key's alpha is left out here.
        return Color(k.color.r, k.color.g, k.color.b, 0.0f);
    });
    const float a = Sample(alphaKeys_, time, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    rgb.a = a;
    return rgb;
}

} // namespace engine
