#pragma once
// Colour over [0, 1] from colour keys (RGB) and alpha keys, each sorted by time. Blend mode
// interpolates linearly between the keys around a time; fixed mode takes the first key at or after
// it. Before the first key and after the last the end keys hold. A new gradient has white keys at
// 0 and 1 and alpha 1 at 0 and 1. At most kMaxKeys of each kind are kept.
#include <vector>

#include "engine/math/Color.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;
    GradientColorKey() = default;
    GradientColorKey(Color c, float t) : color(c), time(t) {}
    void Visit(FieldVisitor& v) {
        v.Field("color", color);
        v.Field("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    GradientAlphaKey() = default;
    GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
    void Visit(FieldVisitor& v) {
        v.Field("alpha", alpha);
        v.Field("time", time);
    }
};

enum class GradientMode : int { Blend = 0, Fixed = 1 };

class Gradient {
public:
    static constexpr size_t kMaxKeys = 8;

    Gradient();

    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    void setColorKeys(std::vector<GradientColorKey> keys);
    void setAlphaKeys(std::vector<GradientAlphaKey> keys);
    GradientMode mode() const { return mode_; }
    void setMode(GradientMode m) { mode_ = m; }

    Color Evaluate(float time) const;

    void Visit(FieldVisitor& v) {
        v.Field("colorKeys", colorKeys_);
        v.Field("alphaKeys", alphaKeys_);
        v.Field("mode", mode_);
        if (v.loading()) {
            SetKeys(std::move(colorKeys_), std::move(alphaKeys_));
        }
    }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

} // namespace engine
