#pragma once
// Rotation quaternion. Angles are in degrees; Euler angles apply Z, then X, then Y (roll, pitch, yaw),
// so Euler(0, 90, 0) turns forward into right.
#include <cmath>
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Quat {
    // A default quaternion is the identity rotation, so an unset rotation rotates nothing.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Dot products above this count as the same rotation.
    static constexpr float kEqualDot = 0.999999f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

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
            throw std::out_of_range("Quat index out of range");
        }
    }
    float operator[](int i) const { return const_cast<Quat&>(*this)[i]; }

    // --- Construction ---------------------------------------------------------------------------

    // Rotation by z degrees about z, then x about x, then y about y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Identity for a zero axis.
    static Quat AngleAxis(float angleDeg, Vec3 axis);
    // The rotation that turns forward into the given direction with its up as close to up as
    // possible. Identity for a zero forward; when up is parallel to forward the shortest turn is used.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Shortest rotation turning from into to; identity when either is zero.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // From the columns of an orthonormal, right-handed-determinant basis (images of x, y and z).
    static Quat FromBasis(Vec3 xAxis, Vec3 yAxis, Vec3 zAxis);

    // --- Read-back ------------------------------------------------------------------------------

    // Degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation.
    Vec3 EulerAngles() const;
    // angleDeg in [0, 360]; the axis is (1, 0, 0) for the identity.
    void ToAngleAxis(float& angleDeg, Vec3& axis) const;

    // --- Interpolation --------------------------------------------------------------------------

    static Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Maths::Clamp01(t)); }
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    // Normalised linear interpolation along the shorter way (t clamped).
    static Quat Lerp(Quat a, Quat b, float t) { return LerpUnclamped(a, b, Maths::Clamp01(t)); }
    static Quat LerpUnclamped(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);

    // --- Algebra --------------------------------------------------------------------------------

    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(Quat a, Quat b);
    // The reverse rotation (the conjugate divided by the squared norm).
    static Quat Inverse(Quat q);
    static Quat Normalize(Quat q) { return q.Normalized(); }
    // Unit length; the identity for a zero quaternion.
    Quat Normalized() const;
    void Normalize() { *this = Normalized(); }

    // a * b rotates by b first, then by a.
    friend constexpr Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates v (q is taken to be of unit length).
    friend constexpr Vec3 operator*(Quat q, Vec3 v) {
        const Vec3 u{q.x, q.y, q.z};
        const Vec3 t = 2.0f * Vec3::Cross(u, v);
        return v + q.w * t + Vec3::Cross(u, t);
    }
    friend constexpr bool operator==(Quat a, Quat b) { return Dot(a, b) > kEqualDot; }
    friend constexpr bool operator!=(Quat a, Quat b) { return !(a == b); }
};

} // namespace engine
