/*
 * Checks the 4x4 matrix type against results worked out by hand and against the quaternion and
 * vector types. The tests fix its conventions: column-major storage, column vectors multiplied on
 * the right, a camera that looks down -z, and clip depth from -1 to 1. Inverse, point transform
 * and read-back tests loop over one shared table of position, rotation and scale. The tests keep
 * no state between them, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Mat4.h"
#include "math_printers.h"

using engine::Mat4;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

namespace {

struct Trs {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The table is built on the first call and then shared as const. A mirrored matrix shows by its
// determinant that it flips, but not on which axis. The negative factor sits on x because
// TrsPartsReadBack expects it back there.
const std::vector<Trs>& TrsCases() {
    static const std::vector<Trs> cases = {
        {Vec3(0, 0, 0), Quat::identity(), Vec3(1, 1, 1)},
        {Vec3(1, 2, 3), Quat::Euler(0, 90, 0), Vec3(1, 1, 1)},
        {Vec3(-5, 0.5f, 10), Quat::Euler(30, 45, 60), Vec3(2, 3, 4)},
        {Vec3(0, 0, -7), Quat::Euler(-80, 10, 170), Vec3(0.5f, 0.25f, 8)},
        {Vec3(3, 3, 3), Quat::Euler(15, 25, 35), Vec3(-1, 2, 1)}, // mirrored
    };
    return cases;
}

TEST(MathMatrix, LayoutIsColumnMajor) {
    const Mat4 t = Mat4::Translate(Vec3(1, 2, 3));
    // Column 3 starts at index 3 * 4 = 12, so the translation fills m[12] to m[14]. The call
    // operator takes row then column: t(2, 3) reads m[3 * 4 + 2], which is m[14].
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    EXPECT_EQ(t.GetColumn(3), Vec4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vec4(1, 0, 0, 1));
    EXPECT_EQ(t.GetPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t.Transpose().GetRow(3), Vec4(1, 2, 3, 1));
    EXPECT_EQ(t.Transpose().Transpose(), t);

    Mat4 m = Mat4::zero();
    m.SetColumn(1, Vec4(1, 2, 3, 4));
    EXPECT_EQ(m(2, 1), 3.0f);
    // The last value of row 0 belongs to column 3 and so lands in m[12], four floats after its
    // neighbour in the row.
    m.SetRow(0, Vec4(9, 8, 7, 6));
    EXPECT_EQ(m.m[12], 6.0f);
    m(3, 3) = 5.0f;
    EXPECT_EQ(m.m[15], 5.0f);
    EXPECT_EQ(Mat4(), Mat4::identity());
    EXPECT_TRUE(Mat4::identity().IsIdentity());
}

TEST(MathMatrix, TrsTimesInverseIsIdentity) {
    for (const Trs& c : TrsCases()) {
        const Mat4 m = Mat4::TRS(c.position, c.rotation, c.scale);
        EXPECT_EQ(m * m.Inverse(), Mat4::identity()) << ::testing::PrintToString(m);
        EXPECT_EQ(m.Inverse() * m, Mat4::identity()) << ::testing::PrintToString(m);
    }
    // Also a general, non-affine matrix.
    const Mat4 p = Mat4::Perspective(60, 1.5f, 0.3f, 1000);
    // A perspective matrix takes w from -z, so an inverse that assumed a bottom row of (0, 0, 0,
    // 1) would fail here.
    EXPECT_EQ(p * p.Inverse(), Mat4::identity());
    Mat4 g;
    // The values go straight into storage order, so a group of four is a column: the first is (2,
    // 1, 0, 3) and the bottom row reads 3, 1, 2, 7.
    const float values[16] = {2, 1, 0, 3, 0, 1, 4, 1, 5, 0, 1, 2, 1, 1, 1, 7};
    for (int i = 0; i < 16; ++i)
        g.m[i] = values[i];
    EXPECT_EQ(g * g.Inverse(), Mat4::identity());
    EXPECT_EQ(Mat4::Inverse(g).Inverse(), g);
}

TEST(MathMatrix, SingularMatrixInvertsToZero) {
    // Flattening y makes the determinant 0. The expected answer is the zero matrix, not the
    // infinities or NaNs of a division by it.
    EXPECT_EQ(Mat4::Scale(Vec3(1, 0, 1)).Inverse(), Mat4::zero());
    Mat4 rows = Mat4::identity();
    rows.SetRow(1, Vec4(1, 2, 3, 4));
    // Row 2 is twice row 1, so the rows are dependent although no row is zero. Small whole numbers
    // let the determinant be compared exactly.
    rows.SetRow(2, Vec4(2, 4, 6, 8));
    EXPECT_EQ(rows.Determinant(), 0.0f);
    EXPECT_EQ(rows.Inverse(), Mat4::zero());
    EXPECT_EQ(Mat4::zero().Inverse(), Mat4::zero());
}

TEST(MathMatrix, Determinant) {
    EXPECT_FLOAT_EQ(Mat4::identity().Determinant(), 1.0f);
    // Rotation contributes a factor of 1 and translation nothing, leaving 2 * 3 * 4 = 24.
    EXPECT_FLOAT_EQ(Mat4::TRS(Vec3(4, 5, 6), Quat::Euler(10, 20, 30), Vec3(2, 3, 4)).Determinant(), 24.0f);
    EXPECT_FLOAT_EQ(Mat4::Scale(Vec3(-1, 1, 1)).Determinant(), -1.0f);
}

TEST(MathMatrix, MultiplyPointMatchesScaleRotateTranslate) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, -2, 3}, {-4, 5, 0.5f}};
    for (const Trs& c : TrsCases()) {
        const Mat4 m = Mat4::TRS(c.position, c.rotation, c.scale);
        for (const Vec3& p : points) {
            // The reference result avoids matrices: scale, then rotate, then translate.
            // MultiplyVector must match it without the translation.
            const Vec3 expected = c.rotation * Vec3::Scale(c.scale, p) + c.position;
            EXPECT_EQ(m.MultiplyPoint(p), expected);
            EXPECT_EQ(m.MultiplyPoint3x4(p), expected);
            EXPECT_EQ(m.MultiplyVector(p), c.rotation * Vec3::Scale(c.scale, p));
            EXPECT_EQ((m * Vec4(p, 1.0f)).xyz(), expected);
        }
    }
    // Composition applies the right-hand matrix first.
    const Mat4 a = Mat4::TRS(Vec3(1, 2, 3), Quat::Euler(0, 90, 0), Vec3(2, 2, 2));
    const Mat4 b = Mat4::TRS(Vec3(-1, 0, 4), Quat::Euler(45, 0, 0), Vec3(1, 3, 1));
    const Vec3 p{0.5f, -1, 2};
    EXPECT_EQ((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
    EXPECT_EQ(Mat4::Translate(Vec3(1, 2, 3)) * Mat4::Rotate(Quat::Euler(0, 90, 0)) *
                  Mat4::Scale(Vec3(2, 2, 2)),
              Mat4::TRS(Vec3(1, 2, 3), Quat::Euler(0, 90, 0), Vec3(2, 2, 2)));
}

TEST(MathMatrix, TrsPartsReadBack) {
    for (const Trs& c : TrsCases()) {
        const Mat4 m = Mat4::TRS(c.position, c.rotation, c.scale);
        EXPECT_EQ(m.GetPosition(), c.position);
        EXPECT_EQ(m.GetLossyScale(), c.scale);
        // Compared by angle because q and -q are the same rotation, and the matrix cannot tell
        // which one it was built from.
        EXPECT_LT(Quat::Angle(m.GetRotation(), c.rotation), 0.01f);
        EXPECT_EQ(Mat4::TRS(m.GetPosition(), m.GetRotation(), m.GetLossyScale()), m);
    }
}

TEST(MathMatrix, ProjectionsMapKnownPoints) {
    // 90 degrees vertically, twice as wide as high, near 1, far 100; the camera looks down -z.
    const Mat4 p = Mat4::Perspective(90, 2, 1, 100);
    EXPECT_EQ(p.MultiplyPoint(Vec3(0, 0, -1)), Vec3(0, 0, -1));
    EXPECT_EQ(p.MultiplyPoint(Vec3(0, 0, -100)), Vec3(0, 0, 1));
    // At distance 1 a 90 degree view reaches tan(45) = 1 up and twice that sideways, so (2, 1, -1)
    // is a corner of the near plane.
    EXPECT_EQ(p.MultiplyPoint(Vec3(2, 1, -1)), Vec3(1, 1, -1));
    EXPECT_EQ(p.MultiplyPoint(Vec3(-20, -10, -10)).xy(), engine::Vec2(-1, -1));
    // The plain product keeps w = 5, the distance ahead of the camera. MultiplyPoint divides by
    // that w.
    EXPECT_EQ(p * Vec4(0, 0, -5, 1), Vec4(0, 0, p(2, 2) * -5 + p(2, 3), 5));

    const Mat4 o = Mat4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    EXPECT_EQ(o.MultiplyPoint(Vec3(2, 1, -0.1f)), Vec3(1, 1, -1));
    EXPECT_EQ(o.MultiplyPoint(Vec3(-2, -1, -10)), Vec3(-1, -1, 1));
    // Orthographic depth is linear, so the midpoint (0.1 + 10) / 2 = 5.05 maps to 0.
    EXPECT_EQ(o.MultiplyPoint(Vec3(0, 0, -5.05f)), Vec3(0, 0, 0));
    const Mat4 off = Mat4::Ortho(0, 800, 0, 600, -1, 1);
    EXPECT_EQ(off.MultiplyPoint(Vec3(400, 300, 0)), Vec3(0, 0, 0));
    EXPECT_EQ(off.MultiplyPoint(Vec3(800, 0, 0)), Vec3(1, -1, 0));
}

TEST(MathMatrix, LookAtPlacesAndAims) {
    const Vec3 from{1, 2, 3};
    const Vec3 to{4, 2, -1};
    const Mat4 m = Mat4::LookAt(from, to, Vec3::up());
    EXPECT_EQ(m.GetPosition(), from);
    EXPECT_EQ(m.MultiplyVector(Vec3::forward()), (to - from).Normalized());
    EXPECT_EQ(m.MultiplyVector(Vec3::up()), Vec3::up());
    // to - from is (3, 0, -4), of length 5, so five units along local +z reach the target. LookAt
    // places an object facing +z, unlike the projections, which look down -z.
    EXPECT_EQ(m.MultiplyPoint(Vec3(0, 0, 5)), to);
    // With no direction to look in, the rotation falls back to identity and the position is kept.
    EXPECT_EQ(Mat4::LookAt(from, from, Vec3::up()), Mat4::Translate(from));
}

} // namespace
