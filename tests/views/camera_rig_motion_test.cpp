// The rigs' shared maths: ground offset, drag threshold, glide, zoom pose and pinch zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/TestSupport.h"
#include "views/RigMotion.h"

using namespace engine;
using Ostrel::RigMotion;

namespace {

// Checks the RigMotion functions on plain values and bare scene objects, without building a rig.
// The functions get the camera, transforms and glide state from the caller, so each test owns that
// state and can inspect it after a call. The fixed 1280 x 720 screen makes pixel (640, 360) the
// centre used for the ground ray.
class RigMotionTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(1280, 720);
    }
};

// Compares each component with an absolute tolerance. Rotations are checked through it as well, by
// comparing the directions into which they turn the forward vector.
void Near(Vec3 got, Vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(RigMotionTest, GroundOffsetIsWhereTheRayMeetsTheFloorLessTheRoot) {
    SceneObject* o = SceneObject::Create("cam");
    o->transform()->setPosition(Vec3(10, 53, 20));
    o->transform()->setEulerAngles(Vec3(90, 0, 0)); // straight down
    Camera* cam = o->AddComponent<Camera>();
    // The floor lies at height 3, so the ray from (10, 53, 20) hits (10, 3, 20); less the root (4,
    // 3, 5) that leaves (6, 0, 15).
    const Plane floor(Vec3::up(), Vec3(0, 3, 0));
    // The screen centre lands right below the camera, at height 3.
    Near(RigMotion::GroundOffset(*cam, floor, Vec3(640, 360, 0), Vec3(4, 3, 5)), Vec3(6, 0, 15));
    // Looking up, the ray misses the floor: the ground point is the origin.
    o->transform()->setEulerAngles(Vec3(-90, 0, 0));
    // On a miss the root is still subtracted: (0, 0, 0) less (4, 3, 5).
    Near(RigMotion::GroundOffset(*cam, floor, Vec3(640, 360, 0), Vec3(4, 3, 5)), Vec3(-4, -3, -5));
}

TEST_F(RigMotionTest, ThresholdAngleAndPinch) {
    // Exactly 4 pixels is not yet a drag. Moving (3, 3) is about 4.24 pixels and counts, though
    // neither axis passes 4 by itself.
    EXPECT_FALSE(RigMotion::MovedBeyondThreshold(Vec2(4, 0), Vec2(0, 0)));
    EXPECT_TRUE(RigMotion::MovedBeyondThreshold(Vec2(3, 3), Vec2(0, 0)));
    EXPECT_EQ(RigMotion::Midpoint(Vec2(0, 10), Vec2(20, 30)), Vec2(10, 20));

    struct AngleCase {
        Vec2 a, b;
        float degrees;
    };
    // The angle is signed, positive when turning counter-clockwise from a to b. Opposite vectors
    // give +180, lengths do not matter, and a zero vector gives 0.
    const AngleCase angles[] = {
        {Vec2(1, 0), Vec2(0, 1), 90}, {Vec2(0, 1), Vec2(1, 0), -90}, {Vec2(1, 0), Vec2(-1, 0), 180},
        {Vec2(2, 2), Vec2(5, 5), 0},  {Vec2(1, 0), Vec2(1, 1), 45},  {Vec2(0, 0), Vec2(1, 0), 0},
    };
    for (const AngleCase& c : angles) {
        EXPECT_NEAR(RigMotion::AngleBetween(c.a, c.b), c.degrees, 1e-3f);
    }

    struct PinchCase {
        float oldDistance, distance;
        std::optional<float> delta;
    };
    // The delta is 1 - old / new: 100 to 200 gives 0.5, and 200 to 100 gives -1. Two zero
    // distances would be 0 / 0, hence the empty result.
    const PinchCase pinches[] = {
        {100, 200, 0.5f}, {200, 100, -1.0f},
        {150, 150, 0.0f}, {0, 0, std::nullopt}, // coincident fingers in both frames: no zoom at all
        {0, 50, 1.0f},                          // one zero distance keeps the formula
    };
    for (const PinchCase& c : pinches) {
        const auto d = RigMotion::PinchZoom(c.oldDistance, c.distance);
        ASSERT_EQ(d.has_value(), c.delta.has_value());
        if (d) {
            EXPECT_FLOAT_EQ(*d, *c.delta);
        }
    }
    EXPECT_TRUE(std::isinf(*RigMotion::PinchZoom(50, 0))); // clamp01 makes it zoom 0
}

TEST_F(RigMotionTest, GlideDecaysWithAgeAndStops) {
    bool active = true;
    Vec3 speed = RigMotion::BlendInertia(Vec3(1, 0, 0), Vec3(2, 0, 1));
    // The old speed weighs 0.3 and the new one 0.7: x is 0.3 * 1 + 0.7 * 2 = 1.7, and z is 0.7 *
    // 1.
    Near(speed, Vec3(1.7f, 0, 0.7f));
    float age = 0.0f;
    Vec3 moved;
    int frames = 0;
    // The glide state is passed by reference and carried from frame to frame; an empty result ends
    // the loop. The frame limit turns a glide that never stops into a failure instead of a hang.
    while (auto step = RigMotion::GlideStep(active, speed, age, 1.0f / 60.0f)) {
        moved = moved + *step;
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_FALSE(active);
    EXPECT_LE(age, 1.0f + 1e-4f);    // stops within one second of smoothed time
    EXPECT_GT(moved.x, 1.7f * 2.0f); // the first frame takes the whole speed, then it decays

    RigMotion::ResetInertia(active, speed, age);
    EXPECT_FALSE(active);
    EXPECT_EQ(speed, Vec3());
    EXPECT_EQ(age, 0.0f);
    active = true;
    speed = Vec3(0.01f, 0, 0); // at most 0.01 per frame: no glide
    // Too slow a speed yields no step and also clears the active flag, so the caller need not do
    // it.
    EXPECT_FALSE(RigMotion::GlideStep(active, speed, age, 0.1f).has_value());
    EXPECT_FALSE(active);
}

TEST_F(RigMotionTest, ZoomPoseFollowsTheLimits) {
    SceneObject* swivel = SceneObject::Create("swivel");
    SceneObject* stick = SceneObject::Create("stick");
    // The stick goes from -110 to -45 and the pitch from 90 to 45 as zoom goes from 0 to 1. At
    // 0.65 that is -110 + 0.65 * 65 = -67.75 and 90 - 0.65 * 45 = 60.75.
    const RigMotion::ZoomLimits limits{-110, -45, 90, 45};
    struct ZoomCase {
        float zoom, delta, result, stickZ, pitch;
    };
    const ZoomCase cases[] = {
        {0.0f, 0.0f, 0.0f, -110.0f, 90.0f},  {0.65f, 0.0f, 0.65f, -67.75f, 60.75f},
        {1.0f, 0.0f, 1.0f, -45.0f, 45.0f},   {0.5f, 2.0f, 1.0f, -45.0f, 45.0f},
        {0.5f, -2.0f, 0.0f, -110.0f, 90.0f},
    };
    for (const ZoomCase& c : cases) {
        // The sum of zoom and delta is clamped to 0..1 before the pose is set, so 0.5 + 2 returns
        // 1. The new zoom comes back only as the return value, which the caller has to keep.
        const float z =
            RigMotion::ApplyZoom(c.zoom, c.delta, limits, *swivel->transform(), *stick->transform());
        EXPECT_FLOAT_EQ(z, c.result);
        Near(stick->transform()->localPosition(), Vec3(0, 0, c.stickZ));
        Near(swivel->transform()->localRotation() * Vec3::forward(),
             Quat::Euler(c.pitch, 0, 0) * Vec3::forward());
    }
}

} // namespace
