/*
 * Supplies the vector arithmetic that rotations and rays build on. Cross fixes the handedness that
 * SignedAngle and the quaternion builders depend on, so its operand order must not change. Project
 * underlies ProjectOnPlane, and Normalize underlies the copying variants. SmoothDamp is the one
 * operation with memory from call to call, and that memory is the velocity its caller holds.
 */
#pragma once
// Three-component float vector in the engine's left-handed, y-up space (x right, y up, z forward).
// Equality is approximate; normalising a tiny vector gives zero.
#include <cmath>
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Taken from Vec2, so a flat vector compares and normalises alike in both types.
    static constexpr float kEqualSqrDistance = Vec2::kEqualSqrDistance;
    static constexpr float kNormalizeEpsilon = Vec2::kNormalizeEpsilon;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // A 2D vector lies in the z = 0 plane.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

    // Drops z. Going from Vec2 to Vec3 is implicit, but the way back has to be asked for here.
    constexpr Vec2 xy() const { return {x, y}; }

    // Indexes 0, 1 and 2 map to x, y and z by reference; others throw.
    float& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Vec3 index out of range");
        }
    }
    float operator[](int i) const { return const_cast<Vec3&>(*this)[i]; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        Vec3 v = *this;
        v.Normalize();
        return v;
    }
    void Normalize() {
        const float mag = Magnitude();
        // Strictly greater, so a vector of exactly this length also becomes zero. Callers can test
        // for sqrMagnitude() == 0 afterwards to detect a missing direction, as Quat::LookRotation
        // does.
        if (mag > kNormalizeEpsilon) {
            x /= mag;
            y /= mag;
            z /= mag;
        } else {
            x = y = z = 0.0f;
        }
    }
    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(Vec3 o) {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }
    constexpr Vec3& operator/=(Vec3 o) {
        x /= o.x;
        y /= o.y;
        z /= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    constexpr Vec3& operator/=(float f) {
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend constexpr Vec3 operator/(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float f) { return {a.x * f, a.y * f, a.z * f}; }
    friend constexpr Vec3 operator*(float f, Vec3 a) { return {a.x * f, a.y * f, a.z * f}; }
    friend constexpr Vec3 operator/(Vec3 a, float f) { return {a.x / f, a.y / f, a.z / f}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    // A tolerance on distance, not on each component: differences in x, y and z add up before the
    // comparison.
    friend constexpr bool operator==(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }
    friend constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(right, up) == forward.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        // Swapping the operands negates the result. Its length is the product of both lengths and
        // the sine of the angle between them, so parallel or zero vectors give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Maths::Clamp01(t)); }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
        const Vec3 diff = target - current;
        const float sqrDist = diff.sqrMagnitude();
        // Snapping to target when it is within reach makes the result exact, so repeated calls do
        // arrive instead of hovering around it. A negative step skips the snap and backs away.
        if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
    }
    // Unsigned angle in degrees, in [0, 180]; 0 when either vector is zero.
    static float Angle(Vec3 from, Vec3 to) {
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // Vectors too short to have a meaningful direction count as having no angle between them.
        if (denominator < 1e-15f)
            return 0.0f;
        const float cosine = Maths::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(cosine) * Maths::Rad2Deg;
    }
    // Angle from from to to, with the sign of the matching rotation about axis: positive as a positive
    // AngleAxis turn about axis would take it (forward to right about up is +90).
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
        // axis decides only the sign; the size is the full angle in space, not the angle seen
        // along the axis. Swapping from and to, or reversing axis, flips the sign.
        return Angle(from, to) * Maths::Sign(Dot(axis, Cross(from, to)));
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 Min(Vec3 a, Vec3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vec3 Max(Vec3 a, Vec3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static Vec3 Normalize(Vec3 v) { return v.Normalized(); }
    // Projection onto the line through the origin along onNormal; zero for a zero onNormal.
    static constexpr Vec3 Project(Vec3 v, Vec3 onNormal) {
        // Dividing by the squared length means onNormal need not be of unit length: (3, 4, 0) onto
        // (2, 0, 0) gives 6 / 4 = 1.5 times onNormal, which is (3, 0, 0).
        const float sqr = Dot(onNormal, onNormal);
        if (sqr < Maths::Epsilon)
            return zero();
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // Removes the part along the normal, so (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0). A
    // zero normal leaves v unchanged, since Project then returns zero.
    static constexpr Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
    // Flips the part along normal and keeps the rest. Unlike Project it does not divide by the
    // squared length, so normal must already be unit.
    static constexpr Vec3 Reflect(Vec3 direction, Vec3 normal) {
        return direction - 2.0f * Dot(normal, direction) * normal;
    }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        const float sqr = v.sqrMagnitude();
        // Comparing squares spares the square root for vectors already within the limit, which
        // come back unchanged.
        if (sqr > maxLength * maxLength)
            return v / std::sqrt(sqr) * maxLength;
        return v;
    }
    // Critically damped spring towards target, never overshooting it; see Maths::SmoothDamp. Pass
    // Maths::Infinity as maxSpeed for no speed limit.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                           float deltaTime);

    static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vec3 positiveInfinity() { return {Maths::Infinity, Maths::Infinity, Maths::Infinity}; }
    static constexpr Vec3 negativeInfinity() {
        return {Maths::NegativeInfinity, Maths::NegativeInfinity, Maths::NegativeInfinity};
    }
};

// velocity is both input and output: the caller keeps one for each value it smooths and passes it
// back on the next call. Defined outside the struct, it needs inline so that several source files
// can include this header.
inline Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    // A floor on the time keeps omega finite when smoothTime is zero or negative.
    smoothTime = Maths::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e to the power -x without calling exp: at x = 1 it gives 1 / 2.715 = 0.3683
    // against 0.3679. With a zero deltaTime it is 1, and position and velocity stay as they were.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Kept because target is moved below, while the overshoot test needs the real one.
    const Vec3 originalTarget = target;
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrChange = change.sqrMagnitude();
    // Limits speed by shortening the distance the spring sees. An infinite maxSpeed makes the
    // right side infinite, so this never triggers.
    if (sqrChange > maxChange * maxChange)
        change = change / std::sqrt(sqrChange) * maxChange;
    // Moves the goal to the shortened distance from current, so that target and change still
    // agree.
    target = current - change;

    // One step of the spring's closed-form solution. From 0 to 10 at rest, with smoothTime 1 and
    // deltaTime 0.5: omega is 2, change -10 and temp -10, so velocity becomes 20 * 0.3683 = 7.37
    // and output 10 - 20 * 0.3683 = 2.63.
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    // Must come after temp, which needs the old velocity.
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = target + (change + temp) * exp;

    // Past the target (seen from where we started): stop on it.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        // Without this the leftover speed would carry the next call past the target again.
        velocity = zero();
    }
    return output;
}

} // namespace engine
