#pragma once
// Easing curves: time fraction in [0, 1] -> progress (0 at 0, 1 at 1; Back and Elastic overshoot).
//
// The default ease of every tween is OutQuad: 1 - (1 - t)^2, fast at first and slowing to a stop.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    static constexpr Ease kDefault = Ease::OutQuad;
    // t is clamped to [0, 1]; Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every ease.
    static float Evaluate(Ease ease, float t);
};

} // namespace engine
