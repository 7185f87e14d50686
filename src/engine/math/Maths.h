#pragma once
// Scalar helpers shared by the whole engine. Everything is float32; rounding to an integer is half to
// even (std::nearbyint under the default rounding mode), never std::round.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {

struct Maths {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), as used by the approximate comparisons.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // --- Rounding -------------------------------------------------------------------------------

    static float Round(float f) { return std::nearbyint(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Integer results saturate instead of overflowing; NaN gives 0.
    static int RoundToInt(float f) { return ToIntSaturated(std::nearbyint(f)); }
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

    // --- Plain functions ------------------------------------------------------------------------

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static float Max(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static int Max(std::initializer_list<int> values);

    // With min > max: min when v < min, else max when v > max.
    static float Clamp(float v, float min, float max) {
        if (v < min)
            v = min;
        else if (v > max)
            v = max;
        return v;
    }
    static int Clamp(int v, int min, int max) {
        if (v < min)
            v = min;
        else if (v > max)
            v = max;
        return v;
    }
    // NaN passes through unchanged.
    static float Clamp01(float v) {
        if (v < 0.0f)
            return 0.0f;
        if (v > 1.0f)
            return 1.0f;
        return v;
    }

    // --- Interpolation --------------------------------------------------------------------------

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b.
    static float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Interpolates along the shorter way round the circle (degrees).
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta)
            return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // Wraps t into [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Bounces t between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; never overshoots it. velocity carries state between
    // calls. Pass Maths::Infinity as maxSpeed for no speed limit.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    // --- Comparisons and powers -----------------------------------------------------------------

    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // Zero and negative values are not powers of two.
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // Smallest power of two >= value; 0 for value <= 0 and when no int power of two is large enough.
    static int NextPowerOfTwo(int value);
    // The nearer of the powers of two around value (the larger one on a tie); 0 for value <= 0.
    static int ClosestPowerOfTwo(int value);

    // --- Colour space ---------------------------------------------------------------------------

    // The sRGB transfer curve.
    static float GammaToLinearSpace(float value);
    static float LinearToGammaSpace(float value);

    // Classic 2D gradient noise, in [0, 1]. Deterministic: the same point always gives the same value.
    static float PerlinNoise(float x, float y);

private:
    static int ToIntSaturated(float f) {
        if (std::isnan(f))
            return 0;
        if (f >= 2147483648.0f)
            return std::numeric_limits<int>::max();
        if (f < -2147483648.0f)
            return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
};

} // namespace engine
