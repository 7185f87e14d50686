/*
 * Supplies plane vector arithmetic in float, passed by value and without shared state. Normalize,
 * Angle and the equality test each carry their own small tolerance, so near-zero input gives a
 * defined result instead of a division by zero. Length comparisons work on squares where they can,
 * taking the square root only when a length is needed. Vec3 reuses the two tolerance constants, so
 * changing them here changes both types.
 */
#pragma once
// Two-component float vector. Equality is approximate; normalising a tiny vector gives zero.
#include <cmath>
#include <stdexcept>

#include "engine/math/Maths.h"

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    // Squared length of a difference below which two vectors compare equal.
    static constexpr float kEqualSqrDistance = 9.99999944e-11f;
    // Vectors at most this long normalise to zero.
    static constexpr float kNormalizeEpsilon = 1e-5f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    // Returns a reference, so v[0] = 3 writes x. An index other than 0 or 1 throws, negative ones
    // included.
    float& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vec2 index out of range");
        }
    }
    // The cast only reuses the switch above; the element is returned by value, so a const vector
    // is not written through it.
    float operator[](int i) const { return const_cast<Vec2&>(*this)[i]; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 Normalized() const {
        Vec2 v = *this;
        v.Normalize();
        return v;
    }
    void Normalize() {
        const float mag = Magnitude();
        // A NaN length fails this comparison too, so such a vector becomes zero rather than
        // spreading NaN.
        if (mag > kNormalizeEpsilon) {
            x /= mag;
            y /= mag;
        } else {
            x = y = 0.0f;
        }
    }
    void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Multiplies component by component; use Dot for the scalar product.
    constexpr Vec2& operator*=(Vec2 o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    constexpr Vec2& operator/=(Vec2 o) {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float f) {
        x *= f;
        y *= f;
        return *this;
    }
    constexpr Vec2& operator/=(float f) {
        x /= f;
        y /= f;
        return *this;
    }

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vec2 operator/(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float f) { return {a.x * f, a.y * f}; }
    friend constexpr Vec2 operator*(float f, Vec2 a) { return {a.x * f, a.y * f}; }
    friend constexpr Vec2 operator/(Vec2 a, float f) { return {a.x / f, a.y / f}; }
    friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    // Compares squared distance, so vectors less than about 1e-5 apart are equal. This is not
    // transitive: x values 0, 0.8e-5 and 1.6e-5 match their neighbours, but the first and last
    // differ. It therefore does not suit hashing or strict ordering.
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
    friend constexpr bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    // Clamping keeps the result between a and b; LerpUnclamped runs on past them, so t = 2 from 0
    // to 10 gives 20.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Maths::Clamp01(t)); }
    static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
        const Vec2 diff = target - current;
        const float sqrDist = diff.sqrMagnitude();
        // The zero test avoids dividing by zero below. The sign test is needed because squaring
        // would hide a negative step, which moves away from the target: from (0, 0) to (3, 4), a
        // step of 2 gives (1.2, 1.6) and -2 gives (-1.2, -1.6).
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, in [0, 180]; 0 when either vector is zero.
    static float Angle(Vec2 from, Vec2 to) {
        // One square root serves both lengths. For (1, 0) and (1, 1) it is 1.414, so the cosine is
        // 0.707 and the angle 45 degrees.
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f)
            return 0.0f;
        // Rounding can carry the quotient slightly past 1 for parallel vectors, and acos would
        // then return NaN.
        const float cosine = Maths::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(cosine) * Maths::Rad2Deg;
    }
    // Positive when to lies counter-clockwise from from.
    static float SignedAngle(Vec2 from, Vec2 to) {
        // The sign comes from the 2D cross product: right to up gives 1 * 1 - 0 * 0 = 1, so +90.
        return Angle(from, to) * Maths::Sign(from.x * to.y - from.y * to.x);
    }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vec2 Min(Vec2 a, Vec2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vec2 Max(Vec2 a, Vec2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vec2 Perpendicular(Vec2 v) { return {-v.y, v.x}; }
    // normal must be of unit length, or the result is scaled wrongly. With normal (0, 1), the
    // direction (1, -1) becomes (1, 1).
    static constexpr Vec2 Reflect(Vec2 direction, Vec2 normal) {
        return direction - 2.0f * Dot(normal, direction) * normal;
    }
    static Vec2 ClampMagnitude(Vec2 v, float maxLength) {
        const float sqr = v.sqrMagnitude();
        // A vector that passes this test has a length above zero, so the division is defined. (6,
        // 8) limited to 5 becomes (3, 4).
        if (sqr > maxLength * maxLength)
            return v / std::sqrt(sqr) * maxLength;
        return v;
    }

    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 one() { return {1.0f, 1.0f}; }
    static constexpr Vec2 up() { return {0.0f, 1.0f}; }
    static constexpr Vec2 down() { return {0.0f, -1.0f}; }
    static constexpr Vec2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vec2 right() { return {1.0f, 0.0f}; }
    static constexpr Vec2 positiveInfinity() { return {Maths::Infinity, Maths::Infinity}; }
    static constexpr Vec2 negativeInfinity() { return {Maths::NegativeInfinity, Maths::NegativeInfinity}; }
};

} // namespace engine
