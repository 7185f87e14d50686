#pragma once
// 4x4 float matrix, column-major: element (row r, column c) is m[c * 4 + r]. Vectors are columns, so
// a * b applies b first. Projections follow the OpenGL clip convention (z in [-1, 1], looking down -z).
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

struct Mat4 {
    // A default matrix is the identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Mat4() = default;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    static constexpr Mat4 identity() { return Mat4{}; }
    static constexpr Mat4 zero() {
        Mat4 r;
        for (float& v : r.m)
            v = 0.0f;
        return r;
    }

    // --- Construction ---------------------------------------------------------------------------

    // Scale, then rotate, then translate.
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
    static Mat4 Translate(Vec3 position);
    static Mat4 Rotate(Quat rotation);
    static Mat4 Scale(Vec3 scale);
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix of something standing at from and facing to (its +z towards to, its +y
    // as close to up as possible). Facing +z when from == to.
    static Mat4 LookAt(Vec3 from, Vec3 to, Vec3 up);

    // --- Algebra --------------------------------------------------------------------------------

    // The general inverse; the zero matrix when this one is singular.
    Mat4 Inverse() const;
    Mat4 Transpose() const;
    float Determinant() const;
    static Mat4 Inverse(const Mat4& a) { return a.Inverse(); }
    static Mat4 Transpose(const Mat4& a) { return a.Transpose(); }
    static float Determinant(const Mat4& a) { return a.Determinant(); }
    bool IsIdentity() const { return *this == identity(); }

    // --- Applying -------------------------------------------------------------------------------

    // Full transform with the perspective divide.
    Vec3 MultiplyPoint(Vec3 p) const;
    // Affine transform (the bottom row is taken to be 0 0 0 1).
    Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // The upper 3x3 only: no translation.
    Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] +
                                   a.m[8 + row] * b.m[c * 4 + 2] + a.m[12 + row] * b.m[c * 4 + 3];
        return r;
    }
    friend constexpr Vec4 operator*(const Mat4& a, Vec4 v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    // Column by column, with the vectors' approximate equality.
    friend bool operator==(const Mat4& a, const Mat4& b) {
        for (int c = 0; c < 4; ++c)
            if (a.GetColumn(c) != b.GetColumn(c))
                return false;
        return true;
    }
    friend bool operator!=(const Mat4& a, const Mat4& b) { return !(a == b); }

    // --- Rows, columns and TRS parts ------------------------------------------------------------

    constexpr Vec4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    constexpr Vec4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    constexpr void SetColumn(int c, Vec4 v) {
        m[c * 4] = v.x;
        m[c * 4 + 1] = v.y;
        m[c * 4 + 2] = v.z;
        m[c * 4 + 3] = v.w;
    }
    constexpr void SetRow(int r, Vec4 v) {
        m[r] = v.x;
        m[4 + r] = v.y;
        m[8 + r] = v.z;
        m[12 + r] = v.w;
    }
    void SetTRS(Vec3 position, Quat rotation, Vec3 scale) { *this = TRS(position, rotation, scale); }

    // For TRS matrices: the translation, the rotation and the scale such that
    // TRS(GetPosition(), GetRotation(), GetLossyScale()) gives the matrix back (a mirrored matrix puts
    // the mirror in x). With skew the rotation and the scale are the closest fit only.
    constexpr Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Quat GetRotation() const;
    Vec3 GetLossyScale() const;
};

} // namespace engine
