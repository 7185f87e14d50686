/*
 * Implements the longer scalar helpers: list minimum and maximum, angle stepping, damped motion,
 * powers of two, sRGB conversion and gradient noise. The angle functions all reduce to DeltaAngle,
 * which finds the short way round, and then work on plain numbers, so their results are not
 * wrapped back to one turn. SmoothDamp keeps its state in the caller's velocity, which must be
 * passed back on the next call. The noise reads a permutation table built on first use and
 * constant afterwards.
 */
#include "engine/math/Maths.h"

#include <array>
#include <cstdint>

namespace engine {

float Maths::Min(std::initializer_list<float> values) {
    if (values.size() == 0)
        return 0.0f;
    // Starting from the first element instead of 0 keeps lists of only positive values correct.
    float result = *values.begin();
    for (float v : values)
        if (v < result)
            result = v;
    return result;
}

float Maths::Max(std::initializer_list<float> values) {
    if (values.size() == 0)
        return 0.0f;
    float result = *values.begin();
    for (float v : values)
        if (v > result)
            result = v;
    return result;
}

int Maths::Min(std::initializer_list<int> values) {
    if (values.size() == 0)
        return 0;
    int result = *values.begin();
    for (int v : values)
        if (v < result)
            result = v;
    return result;
}

int Maths::Max(std::initializer_list<int> values) {
    if (values.size() == 0)
        return 0;
    int result = *values.begin();
    for (int v : values)
        if (v > result)
            result = v;
    return result;
}

float Maths::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Repeat leaves a value from 0 up to a full turn; more than half of it is shorter the other
    // way. From 10 to 350 gives 340, hence -20, while exactly 180 stays positive.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float Maths::LerpAngle(float a, float b, float t) {
    // From 350 to 10 at t = 0.5 this gives 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Maths::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach, the caller's own target value is returned, not an equivalent a full turn away:
    // 350 to 10 with maxDelta 30 gives 10, with maxDelta 5 gives 355.
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Maths::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Keeps the division below away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Rational approximation of e^-x. For x >= 0 the denominator is at least 1, so the factor
    // stays within 0 to 1 and long time steps decay instead of blowing up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    // The speed limit works by capping the gap the spring sees. With maxSpeed 10 and smoothTime
    // 0.5 the cap is 5, so going from 0 to 100 it pulls towards 5 for this step. The real target
    // is kept aside for the overshoot test.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Landing on or past the target stops there. The spring's velocity would be (output - target) / dt,
    // which is zero, but NaN for a zero time step, so it is set directly.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Maths::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    // Moves the target to the equivalent angle nearest to current: from 350, a target of 10
    // becomes 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

int Maths::NextPowerOfTwo(int value) {
    if (value <= 0)
        return 0;
    if (value > (1 << 30))
        return 0;
    // Subtracting 1 first lets an exact power map to itself. The shifts then copy the top bit into
    // all lower ones, and adding 1 carries into the next power: 5 becomes 4, 7, then 8.
    std::uint32_t v = static_cast<std::uint32_t>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int Maths::ClosestPowerOfTwo(int value) {
    if (value <= 0)
        return 0;
    // NextPowerOfTwo returns 0 above this limit, so the largest int power is returned directly.
    if (value > (1 << 30))
        return 1 << 30;
    const int next = NextPowerOfTwo(value);
    const int prev = next >> 1;
    // The strict comparison sends ties up: 5 gives 4, but 6 gives 8.
    if (prev > 0 && value - prev < next - value)
        return prev;
    return next;
}

float Maths::GammaToLinearSpace(float value) {
    // The linear piece also takes negative input, so pow gets no negative base. Values above 1 are
    // not clamped.
    if (value <= 0.04045f)
        return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Maths::LinearToGammaSpace(float value) {
    if (value <= 0.0031308f)
        return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

namespace {

// A fixed permutation of 0..255, made once by a seeded shuffle so the noise never changes between runs.
const std::array<std::uint8_t, 512>& NoisePermutation() {
    static const std::array<std::uint8_t, 512> table = [] {
        std::array<std::uint8_t, 256> p{};
        for (int i = 0; i < 256; ++i)
            p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        // The xorshift steps below would stay at zero from a zero seed. Changing the seed or the
        // step order changes all noise output.
        std::uint32_t state = 0x9E3779B9u;
        for (int i = 255; i > 0; --i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const auto j = static_cast<std::size_t>(state % static_cast<std::uint32_t>(i + 1));
            std::swap(p[static_cast<std::size_t>(i)], p[j]);
        }
        // Stored twice so that lookups need no wrapping: the largest index, 255 + 255 + 1, is 511.
        std::array<std::uint8_t, 512> doubled{};
        for (std::size_t i = 0; i < 512; ++i)
            doubled[i] = p[i & 255u];
        return doubled;
    }();
    return table;
}

float Fade(float t) {
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without visible
    // creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// One of eight gradient directions (the axes and the diagonals) dotted with the offset.
float Gradient(std::uint8_t hash, float x, float y) {
    switch (hash & 7u) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

} // namespace

float Maths::PerlinNoise(float x, float y) {
    const auto& perm = NoisePermutation();
    const int xi = FloorToInt(x);
    const int yi = FloorToInt(y);
    const float xf = x - static_cast<float>(xi);
    const float yf = y - static_cast<float>(yi);
    // The mask wraps negative cells as well (-1 becomes 255), and the pattern repeats every 256
    // units.
    const auto cx = static_cast<std::size_t>(xi & 255);
    const auto cy = static_cast<std::size_t>(yi & 255);

    const std::uint8_t aa = perm[perm[cx] + cy];
    const std::uint8_t ab = perm[perm[cx] + cy + 1];
    const std::uint8_t ba = perm[perm[cx + 1] + cy];
    const std::uint8_t bb = perm[perm[cx + 1] + cy + 1];

    const float u = Fade(xf);
    const float v = Fade(yf);
    // Each corner's gradient is dotted with the offset from that corner. At whole-number
    // coordinates the offset and both weights are 0, so the noise is 0.5.
    const float bottom = LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
    const float top = LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
    const float n = LerpUnclamped(bottom, top, v);
    // The raw value lies in [-1, 1]; map it to [0, 1].
    return Clamp01(0.5f + 0.5f * n);
}

} // namespace engine
