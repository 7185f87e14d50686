/*
 * Checks the quaternion type: building rotations from angles, axes and directions, reading them
 * back, interpolating and inverting. Most expectations turn a named axis and compare where it
 * lands, which ties the quaternion to the left-handed axes of Vec3. Angles are in degrees, and
 * Euler takes them as x, y, z. Where a result may carry either sign, tests go through SameRotation
 * instead of comparing components.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Quat.h"
#include "math_printers.h"

using engine::Maths;
using engine::Quat;
using engine::Vec3;

namespace {

// Same rotation, whichever of the two signs the quaternion carries.
::testing::AssertionResult SameRotation(Quat a, Quat b, float toleranceDeg = 0.01f) {
    const float angle = Quat::Angle(a, b);
    // A NaN angle fails this comparison too, so it is reported as a difference and not passed
    // over.
    if (angle <= toleranceDeg)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b) << " differ by " << angle
           << " degrees";
}

TEST(MathQuat, EulerTurnsTheAxesTheLeftHandedWay) {
    // Positive yaw turns forward towards right, and positive pitch tips forward down.
    EXPECT_EQ(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    EXPECT_EQ(Quat::Euler(0, 90, 0) * Vec3::right(), Vec3::back());
    EXPECT_EQ(Quat::Euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    EXPECT_EQ(Quat::Euler(0, 0, 90) * Vec3::right(), Vec3::up());
    EXPECT_EQ(Quat::Euler(Vec3(0, 180, 0)) * Vec3::forward(), Vec3::back());
    EXPECT_EQ(Quat::Euler(0, 0, 0), Quat::identity());
}

TEST(MathQuat, EulerAppliesZThenXThenY) {
    const std::vector<Vec3> angles = {{30, 40, 50}, {90, 90, 0}, {-20, 170, 300}, {0, 45, 90}};
    for (const Vec3& e : angles) {
        // The rightmost factor acts first, so z is written last.
        const Quat expected = Quat::AngleAxis(e.y, Vec3::up()) * Quat::AngleAxis(e.x, Vec3::right()) *
                              Quat::AngleAxis(e.z, Vec3::forward());
        EXPECT_TRUE(SameRotation(Quat::Euler(e), expected)) << ::testing::PrintToString(e);
    }
    // Concretely: roll first, then pitch, then yaw.
    const Vec3 v = Quat::Euler(90, 90, 0) * Vec3::up();
    EXPECT_EQ(v, Quat::Euler(0, 90, 0) * (Quat::Euler(90, 0, 0) * Vec3::up()));
    // Pitch takes up to forward, then yaw takes forward to right. In the other order yaw would
    // leave up alone and the result would be forward, so this case tells the two orders apart.
    EXPECT_EQ(v, Vec3::right());
}

TEST(MathQuat, EulerAnglesRoundTrip) {
    // Pitches of 90, -90 and 270 are the gimbal lock cases, where yaw and roll turn about the same
    // line and cannot be told apart. Other triples are ambiguous too: (120, 240, 60) is the same
    // rotation as (60, 60, 240). The loop therefore compares rotations, not the angles themselves.
    const std::vector<Vec3> angles = {
        {10, 20, 30}, {0, 0, 0},    {45, 0, 0},    {350, 200, 100}, {-10, -20, -30}, {89, 10, 20},
        {90, 30, 0},  {-90, 30, 0}, {270, 45, 10}, {0, 359.5f, 0},  {180, 0, 0},     {120, 240, 60},
    };
    for (const Vec3& e : angles) {
        const Quat q = Quat::Euler(e);
        const Vec3 back = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Results must lie in [0, 360), so an input of -10 has to come back as 350.
            EXPECT_GE(back[i], 0.0f) << ::testing::PrintToString(e);
            EXPECT_LT(back[i], 360.0f) << ::testing::PrintToString(e);
        }
        EXPECT_TRUE(SameRotation(Quat::Euler(back), q, 0.05f)) << ::testing::PrintToString(e);
    }
    // Angles already in range come back as they went in.
    const Vec3 e = Quat::Euler(10, 20, 30).EulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    EXPECT_NEAR(e.z, 30.0f, 1e-3f);
    const Vec3 neg = Quat::Euler(-10, 0, 0).EulerAngles();
    EXPECT_NEAR(neg.x, 350.0f, 1e-3f);
}

TEST(MathQuat, AngleAxisAndBack) {
    EXPECT_EQ(Quat::AngleAxis(90, Vec3::up()), Quat::Euler(0, 90, 0));
    EXPECT_EQ(Quat::AngleAxis(90, Vec3(0, 5, 0)), Quat::Euler(0, 90, 0)); // the axis is normalised
    // A zero axis has no direction to normalise, so the angle is ignored.
    EXPECT_EQ(Quat::AngleAxis(30, Vec3::zero()), Quat::identity());
    EXPECT_EQ(Quat::AngleAxis(180, Vec3::forward()) * Vec3::right(), Vec3::left());

    float angle = 0;
    Vec3 axis;
    Quat::AngleAxis(75, Vec3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    EXPECT_EQ(axis, Vec3(1, 1, 0).Normalized());
    // The outputs still hold 75 and the diagonal axis, so this also shows that both are
    // overwritten. The identity has no axis of its own; right is the agreed answer.
    Quat::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vec3::right());
}

TEST(MathQuat, LookRotation) {
    EXPECT_EQ(Quat::LookRotation(Vec3::forward()), Quat::identity());
    EXPECT_EQ(Quat::LookRotation(Vec3::right()) * Vec3::forward(), Vec3::right());
    EXPECT_EQ(Quat::LookRotation(Vec3::right()), Quat::Euler(0, 90, 0));
    // A zero direction gives identity, which is what Mat4::LookAt relies on in effect when both
    // points coincide.
    EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());

    const Vec3 dir = Vec3(1, 2, 3).Normalized();
    // The factor of 4 shows that the length of the direction does not matter.
    const Quat q = Quat::LookRotation(dir * 4.0f);
    EXPECT_EQ(q * Vec3::forward(), dir);
    // Up stays in the plane of forward and world up, on its side.
    const Vec3 up = q * Vec3::up();
    // The cross product is the normal of the plane through dir and world up, so a zero dot keeps
    // up in that plane. The check on y then rules out an upside-down result.
    EXPECT_NEAR(Vec3::Dot(up, Vec3::Cross(dir, Vec3::up()).Normalized()), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
    // A custom up.
    EXPECT_EQ(Quat::LookRotation(Vec3::forward(), Vec3::right()) * Vec3::up(), Vec3::right());
    // Straight up, parallel to the up hint: still looks there.
    EXPECT_EQ(Quat::LookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());
}

TEST(MathQuat, FromToRotation) {
    // Opposite vectors have a zero cross product and so no unique axis, yet a half turn must still
    // come out. The last pair is parallel with different lengths and needs no turn.
    const std::vector<std::pair<Vec3, Vec3>> cases = {
        {Vec3::forward(), Vec3::right()}, {Vec3(1, 2, 3), Vec3(-3, 0, 1)}, {Vec3::up(), Vec3::down()},
        {Vec3::right(), Vec3::left()},    {Vec3(2, 0, 0), Vec3(5, 0, 0)},
    };
    for (const auto& [from, to] : cases) {
        const Quat q = Quat::FromToRotation(from, to);
        EXPECT_EQ(q * from.Normalized(), to.Normalized())
            << ::testing::PrintToString(from) << " -> " << ::testing::PrintToString(to);
    }
    EXPECT_FLOAT_EQ(Quat::Angle(Quat::identity(), Quat::FromToRotation(Vec3::up(), Vec3::right())), 90.0f);
}

TEST(MathQuat, InterpolationAndAngles) {
    const Quat a = Quat::identity();
    const Quat b = Quat::Euler(0, 90, 0);
    EXPECT_EQ(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
    EXPECT_EQ(Quat::Slerp(a, b, 0.25f), Quat::Euler(0, 22.5f, 0));
    // Slerp clamps t to 0..1, while SlerpUnclamped carries on: twice 90 degrees gives 180.
    EXPECT_EQ(Quat::Slerp(a, b, 2.0f), b);
    EXPECT_EQ(Quat::Slerp(a, b, -1.0f), a);
    EXPECT_EQ(Quat::SlerpUnclamped(a, b, 2.0f), Quat::Euler(0, 180, 0));
    // Halfway, Lerp and Slerp agree by symmetry. At other values of t they would differ, so only
    // the midpoint is compared.
    EXPECT_EQ(Quat::Lerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
    // The shorter way round, even when the signs differ.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, negB, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, negB, 0.5f), Quat::Euler(0, 45, 0)));

    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 30, 0), Quat::Euler(0, 90, 0)), 60.0f, 1e-3f);
    EXPECT_EQ(Quat::Angle(b, negB), 0.0f);
    EXPECT_NEAR(Quat::Angle(a, Quat::RotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
    // The allowed 120 degrees exceed the 90 that remain, so the turn stops at b.
    EXPECT_EQ(Quat::RotateTowards(a, b, 120.0f), b);
}

TEST(MathQuat, InverseUndoesTheRotation) {
    const Quat q = Quat::Euler(25, -70, 130);
    EXPECT_EQ(q * Quat::Inverse(q), Quat::identity());
    EXPECT_EQ(Quat::Inverse(q) * q, Quat::identity());
    const Vec3 v{3, -1, 2};
    EXPECT_EQ(Quat::Inverse(q) * (q * v), v);
    // A rotation keeps lengths; composing applies the right-hand factor first.
    EXPECT_FLOAT_EQ((q * v).Magnitude(), v.Magnitude());
    const Quat r = Quat::Euler(0, 0, 40);
    EXPECT_EQ((q * r) * v, q * (r * v));

    EXPECT_EQ(Quat(0, 0, 0, 2).Normalized(), Quat::identity());
    // A zero quaternion cannot be divided by its length; identity takes the place of NaNs.
    EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::identity());
    EXPECT_FLOAT_EQ(Quat::Dot(Quat::identity(), Quat(0.5f, 0.5f, 0.5f, 0.5f)), 0.5f);
    // One degree of yaw must count as different, which limits how loose quaternion equality may
    // be.
    EXPECT_NE(Quat::identity(), Quat::Euler(0, 1, 0));
    EXPECT_EQ(Quat(), Quat::identity());
}

} // namespace
