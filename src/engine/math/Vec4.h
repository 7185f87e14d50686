/*
 * Treats four floats as one vector in which w counts like the other components, in lengths, dot
 * products and comparisons alike. Lengths build on sqrMagnitude, and both normalising and
 * approximate equality rest on limits borrowed from Vec2. Values are passed and returned by copy;
 * the compound operators and Normalize change the object in place.
 */
#pragma once
// Four-component float vector (homogeneous points, shader parameters). Equality is approximate.
#include <cmath>
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Compared with a squared distance, so it is itself a squared tolerance. Taking it from Vec2
    // keeps the two types' equality in step.
    static constexpr float kEqualSqrDistance = Vec2::kEqualSqrDistance;
    static constexpr float kNormalizeEpsilon = Vec2::kNormalizeEpsilon;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // A 3D vector becomes a direction (w = 0); pass w = 1 for a point.
    constexpr Vec4(Vec3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Drops w without dividing by it, so a projected point needs its own division first.
    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr Vec2 xy() const { return {x, y}; }

    float& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw std::out_of_range("Vec4 index out of range");
        }
    }
    // Reuses the switch above; the const_cast is harmless because the reference is just read and
    // returned by value.
    float operator[](int i) const { return const_cast<Vec4&>(*this)[i]; }

    float Magnitude() const { return std::sqrt(sqrMagnitude()); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vec4 Normalized() const {
        Vec4 v = *this;
        v.Normalize();
        return v;
    }
    // Scales to length 1, w included: (0, 0, 3, 4) has length 5 and becomes (0, 0, 0.6, 0.8). A
    // length at or below the epsilon gives the zero vector instead of a huge or undefined
    // direction, and so does a NaN length, since its comparison fails. Callers that need a unit
    // vector must allow for zero.
    void Normalize() {
        const float mag = Magnitude();
        if (mag > kNormalizeEpsilon)
            *this /= mag;
        else
            *this = zero();
    }

    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        w *= f;
        return *this;
    }
    constexpr Vec4& operator/=(float f) {
        x /= f;
        y /= f;
        z /= f;
        w /= f;
        return *this;
    }

    friend constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vec4 operator*(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    friend constexpr Vec4 operator/(Vec4 a, Vec4 b) { return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w}; }
    friend constexpr Vec4 operator*(Vec4 a, float f) { return {a.x * f, a.y * f, a.z * f, a.w * f}; }
    friend constexpr Vec4 operator*(float f, Vec4 a) { return {a.x * f, a.y * f, a.z * f, a.w * f}; }
    friend constexpr Vec4 operator/(Vec4 a, float f) { return {a.x / f, a.y / f, a.z / f, a.w / f}; }
    friend constexpr Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    // Strictly less than the tolerance, over all four components. Closeness does not chain: a == b
    // and b == c do not imply a == c. A vector holding NaN is unequal even to itself.
    friend constexpr bool operator==(Vec4 a, Vec4 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
    friend constexpr bool operator!=(Vec4 a, Vec4 b) { return !(a == b); }

    static constexpr float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vec4 a, Vec4 b) { return (a - b).Magnitude(); }
    static Vec4 Lerp(Vec4 a, Vec4 b, float t) { return LerpUnclamped(a, b, Maths::Clamp01(t)); }
    // Accepts t outside 0 to 1 and extrapolates: from 2 to 10, t = 0.25 gives 4 and t = 1.5 gives
    // 14. Rounding can leave t = 1 slightly off b.
    static constexpr Vec4 LerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
    static constexpr Vec4 Scale(Vec4 a, Vec4 b) { return a * b; }
    // When either component is NaN the comparison is false and b's component is taken; Max behaves
    // the same way.
    static constexpr Vec4 Min(Vec4 a, Vec4 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vec4 Max(Vec4 a, Vec4 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }

    static constexpr Vec4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vec4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
};

} // namespace engine
