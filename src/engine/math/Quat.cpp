/*
 * Converts axis-angle, Euler, direction and basis input into quaternions, reads quaternions back
 * as degrees, and blends between them. LookRotation builds an orthonormal frame for FromBasis, or
 * falls back on FromToRotation when up gives no side axis. RotateTowards measures the gap with
 * Angle and lets SlerpUnclamped cover a share of it. Normalized ends the blends and the basis
 * conversion, so its identity fallback also decides what degenerate input becomes there.
 */
#include "engine/math/Quat.h"

namespace engine {

namespace {

// Wraps degrees into [0, 360), without a negative zero.
float WrapDegrees(float deg) {
    // For a tiny negative angle such as -1e-9 the floor is -1, and adding 360 rounds to exactly
    // 360 in float. That is outside the range, so the check below sends it to 0.
    float a = deg - 360.0f * std::floor(deg / 360.0f);
    if (a >= 360.0f || a < 0.0f)
        a = 0.0f;
    return a + 0.0f;
}

} // namespace

Quat Quat::AngleAxis(float angleDeg, Vec3 axis) {
    const float mag = axis.Magnitude();
    if (mag < Vec3::kNormalizeEpsilon)
        return identity();
    const float half = angleDeg * Maths::Deg2Rad * 0.5f;
    // Dividing by the length lets the axis have any usable size: (0, 5, 0) at 90 degrees gives the
    // same (0, 0.707, 0, 0.707) as (0, 1, 0).
    const float s = std::sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // R = Ry * Rx * Rz, expanded.
    const float hx = xDeg * Maths::Deg2Rad * 0.5f;
    const float hy = yDeg * Maths::Deg2Rad * 0.5f;
    const float hz = zDeg * Maths::Deg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quat Quat::FromBasis(Vec3 xAxis, Vec3 yAxis, Vec3 zAxis) {
    const float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    const float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    const float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Divide by the largest of the four possible pivots for precision.
    if (trace > 0.0f) {
        // s is four times w here: the identity has trace 3, so s = 4 and w = 1. A half turn about
        // y has trace -1 and w = 0, so it takes the m11 branch instead, with s = 4 and y = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f.sqrMagnitude() == 0.0f)
        return identity();
    Vec3 r = Vec3::Cross(up, f);
    // An up that is zero or parallel to forward leaves no side axis to normalise.
    if (r.sqrMagnitude() < 1e-12f)
        return FromToRotation(Vec3::forward(), f);
    r.Normalize();
    // Recomputed because the given up need not be at right angles to f, while FromBasis needs an
    // orthonormal basis.
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f)
        return identity();
    const float d = Vec3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis at right angles to from.
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        // The cross product with right vanishes when from lies along x; up is then at right angles
        // to it.
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vec3::Cross(Vec3::up(), a);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), the same ratio as sine to
    // cosine of the half angle. At 90 degrees both are 1 and normalise to 0.707. Near 180 degrees
    // both vanish, hence the branch above.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Vec3 Quat::EulerAngles() const {
    const Quat q = Normalized();
    // The rotation matrix entries that Ry * Rx * Rz pins down.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    // m12 is minus the sine of x. Rounding can push it just past 1, where asin would return NaN.
    const float sinX = Maths::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // The four entries read below share the factor cos(x), so near 90 degrees they shrink to noise
    // and y and z can no longer be told apart.
    if (std::fabs(sinX) < 0.999999f) {
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else if (sinX > 0.0f) {
        // Looking straight down: only y - z is defined; put it all in y.
        ex = Maths::PI * 0.5f;
        // m01 and m00 are the sine and cosine of y - z here: Euler(90, 30, 10) reads back as (90,
        // 20, 0).
        ey = std::atan2(m01, m00);
        ez = 0.0f;
    } else {
        ex = -Maths::PI * 0.5f;
        // Here only y + z is defined, and m01 is its negated sine: Euler(-90, 30, 10) reads back
        // as (270, 40, 0).
        ey = std::atan2(-m01, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Maths::Rad2Deg), WrapDegrees(ey * Maths::Rad2Deg),
            WrapDegrees(ez * Maths::Rad2Deg)};
}

void Quat::ToAngleAxis(float& angleDeg, Vec3& axis) const {
    const Quat q = Normalized();
    const float w = Maths::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(w) * Maths::Rad2Deg;
    const float s = std::sqrt(1.0f - w * w);
    // At 0 and 360 degrees the vector part vanishes and holds no axis to recover.
    if (s < 1e-6f)
        axis = Vec3::right();
    else
        axis = Vec3{q.x / s, q.y / s, q.z / s};
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
        // q and -q are the same rotation; flipping one end makes the blend take the shorter way
        // round.
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        // Nearly the same rotation: the arc is a straight line to float precision.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosine);
        const float sinTheta = std::sin(theta);
        // Weights for constant angular speed. The branch above keeps sinTheta away from zero.
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

Quat Quat::LerpUnclamped(Quat a, Quat b, float t) {
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // The cap at 1 stops the turn on the target: with 90 degrees to go, a step of 30 gives t = 1/3
    // and a step of 120 gives 1.
    return SlerpUnclamped(from, to, Maths::Min(1.0f, maxDegreesDelta / angle));
}

float Quat::Angle(Quat a, Quat b) {
    const float d = Maths::Min(std::fabs(Dot(a, b)), 1.0f);
    // This threshold makes rotations within about 0.16 degrees count as equal, so RotateTowards
    // snaps to its target from there.
    if (d > kEqualDot)
        return 0.0f;
    return std::acos(d) * 2.0f * Maths::Rad2Deg;
}

Quat Quat::Inverse(Quat q) {
    const float n = Dot(q, q);
    if (n <= 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Quat::Normalized() const {
    const float mag = std::sqrt(Dot(*this, *this));
    // The finite check also catches NaN components and squares that overflow to infinity.
    if (mag < Maths::Epsilon || !std::isfinite(mag))
        return identity();
    return {x / mag, y / mag, z / mag, w / mag};
}

} // namespace engine
