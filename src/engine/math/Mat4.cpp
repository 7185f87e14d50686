/*
 * Builds transform and projection matrices, computes determinants and inverses, and reads scale
 * and rotation back out of a matrix. TRS is the common builder: Rotate and LookAt call it with
 * neutral values for the parts they do not set, while the other builders fill in an identity or
 * zero matrix directly. Determinant and Inverse both start from the same 2x2 minors. GetLossyScale
 * and GetRotation must agree on where a mirror goes: the scale takes it in x, so the rotation
 * ignores the x column.
 */
#include "engine/math/Mat4.h"

#include <cmath>

namespace engine {

// The terms below form a pure rotation only for a unit quaternion, hence the normalizing first.
// Each column is a rotated axis times its own scale, which applies the scale before the rotation.
// A quarter turn about z has zz = wz = 0.5, so with scale.x = 3 the first column is (0, 3, 0).
Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) {
    const Quat q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[11] = 0.0f;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4::Translate(Vec3 position) {
    Mat4 r;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Mat4 Mat4::Rotate(Quat rotation) {
    return TRS(Vec3::zero(), rotation, Vec3::one());
}

Mat4 Mat4::Scale(Vec3 scale) {
    Mat4 r;
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // The angle covers the full vertical view, so half of it is used: 90 degrees gives f = 1.
    const float f = 1.0f / std::tan(fovYDeg * Maths::Deg2Rad * 0.5f);
    // Starts from zero, not identity, because element (3, 3) must be 0 for w to become -z.
    Mat4 r = zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Together with the next line this maps -zNear to -1 and -zFar to 1 after the divide by w. For
    // planes 1 and 3 the entries are -2 and -3: z = -3 gives 6 - 3 = 3, over w = 3, which is 1.
    // The planes must differ.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r(3, 2) = -1.0f;
    return r;
}

// Keeps the identity's bottom row, so w stays 1 and depth is linear. Each pair of bounds must
// differ, as their difference is a divisor. With left 0 and right 800, x = 0 lands on -1 and x =
// 800 on 1.
Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::LookAt(Vec3 from, Vec3 to, Vec3 up) {
    return TRS(from, Quat::LookRotation(to - from, up), Vec3::one());
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c), from which both the determinant
// and the adjugate follow.
struct Minors {
    // Column pairs in the order 01, 02, 03, 12, 13, 23. The c fields use the same order, so s and
    // c indices adding up to 5 cover complementary columns.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    float det;
};

Minors ComputeMinors(const Mat4& a) {
    Minors n{};
    n.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    n.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    // Laplace expansion along the top two rows: each minor times the one from the other two
    // columns, with alternating signs fixed by the column order.
    n.det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
    return n;
}

} // namespace

float Mat4::Determinant() const {
    return ComputeMinors(*this).det;
}

Mat4 Mat4::Inverse() const {
    const Minors n = ComputeMinors(*this);
    // A NaN determinant compares unequal to zero, so it needs the finite check to end up here too.
    if (n.det == 0.0f || !std::isfinite(n.det))
        return zero();
    const float k = 1.0f / n.det;
    const Mat4& a = *this;
    Mat4 r;
    // Adjugate over determinant. The first two result columns use the bottom minors and the last
    // two the top ones, since each entry leaves out the row matching its column. For Scale(2, 4,
    // 5) this entry is 4 * 5 / 40 = 0.5.
    r(0, 0) = (a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3) * k;
    r(0, 1) = (-a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3) * k;
    r(0, 2) = (a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3) * k;
    r(0, 3) = (-a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3) * k;
    r(1, 0) = (-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1) * k;
    r(1, 1) = (a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1) * k;
    r(1, 2) = (-a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1) * k;
    r(1, 3) = (a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1) * k;
    r(2, 0) = (a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0) * k;
    r(2, 1) = (-a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0) * k;
    r(2, 2) = (a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0) * k;
    r(2, 3) = (-a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0) * k;
    r(3, 0) = (-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0) * k;
    r(3, 1) = (a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0) * k;
    r(3, 2) = (-a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0) * k;
    r(3, 3) = (a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0) * k;
    return r;
}

Mat4 Mat4::Transpose() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            r(row, c) = (*this)(c, row);
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Vec4 h = *this * Vec4(p, 1.0f);
    // w is 1 for affine matrices; under Perspective it is -z, so points with z = 0 have no usable
    // image.
    return Vec3{h.x, h.y, h.z} / h.w;
}

namespace {

float Det3(Vec3 a, Vec3 b, Vec3 c) {
    return Vec3::Dot(a, Vec3::Cross(b, c));
}

} // namespace

Vec3 Mat4::GetLossyScale() const {
    const Vec3 c0 = GetColumn(0).xyz(), c1 = GetColumn(1).xyz(), c2 = GetColumn(2).xyz();
    // Lengths lose the sign, so a negative determinant is the only trace of a mirror. Scale(2, -3,
    // 4) reads back as (-2, 3, 4), with the rotation making up the difference; two negative
    // factors read back as positive.
    const float sx = Det3(c0, c1, c2) < 0.0f ? -c0.Magnitude() : c0.Magnitude();
    return {sx, c1.Magnitude(), c2.Magnitude()};
}

Quat Mat4::GetRotation() const {
    // The x column only carries the mirror, which the scale takes: the rotation follows from z and y.
    return Quat::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

} // namespace engine
