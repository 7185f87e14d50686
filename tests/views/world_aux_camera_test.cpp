// The auxiliary camera controls: the orthographic touch camera's pan, restart, twist and pinch
// (with fingers that meet), the smooth follow, and diagnostic lines on both clocks.
#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "views/DebugLine.h"
#include "views/FollowCamera.h"
#include "views/Gyro.h"
#include "views/TouchCamera.h"
#include "world_fixture.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

class AuxTest : public worldtest::WorldTest {};

class TouchCameraTest : public worldtest::WorldTest {
protected:
    // The base SetUp must come first: it resets the input and sets the 2400 x 1080 screen that the
    // numbers in these tests rest on. Size 5 is half the view height, so 1080 pixels span 10 world
    // units.
    void SetUp() override {
        WorldTest::SetUp();
        SceneObject* o = SceneObject::Create("MapCamera");
        cam = o->AddComponent<engine::Camera>();
        cam->setOrthographic(true);
        cam->setOrthographicSize(5.0f);
        touch = o->AddComponent<TouchCamera>();
    }
    // Where screen point s lies in the world, on the camera's plane.
    Vec3 WorldAt(Vec2 s) const { return cam->ScreenToWorldPoint(Vec3(s.x, s.y, 0.0f)); }
    // Brings the Euler angle from 0..360 into -180..180, so a small turn either way compares near
    // zero: a stored 350 reads as -10.
    float Roll() const {
        const float z = cam->transform()->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    engine::Camera* cam = nullptr;
    TouchCamera* touch = nullptr;
};

TEST_F(TouchCameraTest, OneFingerPansTheGroundWithTheFinger) {
    fingers.Down({Vec2(1000, 500)});
    Step();
    worldtest::Near(cam->transform()->position(), Vec3(0, 0, 0)); // the first frame only takes the point
    fingers.Down({Vec2(1100, 500)});
    Step();
    // 100 pixels at 2 x 5 / 1080 world units per pixel, against the finger.
    worldtest::Near(cam->transform()->position(), Vec3(-100.0f * 10.0f / 1080.0f, 0, 0));
    // The first idle frame lists the finger as ended and the second lists none; only then are both
    // stored points expected to be empty.
    Idle(2); // the lift frame still lists the finger
    EXPECT_FALSE(touch->oldTouchPositions[0].has_value());
    EXPECT_FALSE(touch->oldTouchPositions[1].has_value());
}

TEST_F(TouchCameraTest, LiftingOneOfTwoFingersRestartsWithoutAJump) {
    const Vec2 a(1100, 540);
    // The midpoint (1200, 540) is the screen centre, so the two-finger pan adds no offset of its
    // own.
    fingers.Down({a, Vec2(1300, 540)});
    Step();
    fingers.Down({a, Vec2(1300, 540)});
    Step();
    // Read after a second frame with the same points, so it holds the settled position that the
    // restart must not disturb.
    const Vec3 before = cam->transform()->position();
    fingers.Down({a}); // the second finger lifts: listed as ended this frame
    Step();
    fingers.Down({a}); // one finger with entry 1 still set: a restart
    Step();
    worldtest::Near(cam->transform()->position(), before);
    EXPECT_FALSE(touch->oldTouchPositions[1].has_value());
    // The restart stored the point at x = 1100. Moving to 1000 drags the ground left, so the
    // camera goes right by 100 x 10 / 1080 = 0.926 units.
    fingers.Down({a - Vec2(100, 0)}); // panning resumes
    Step();
    worldtest::Near(cam->transform()->position(), before + Vec3(100.0f * 10.0f / 1080.0f, 0, 0));
}

TEST_F(TouchCameraTest, TwistTurnsAboutTheLocalZAndSpreadingZoomsIn) {
    // Turning and spreading about the screen centre keeps the pan at zero, so roll and size can be
    // checked alone.
    const Vec2 c(1200, 540);
    fingers.Down({c - Vec2(100, 0), c + Vec2(100, 0)});
    Step();
    // Both fingers turn 10 degrees counter-clockwise about the centre.
    const float a = 10.0f * engine::Maths::Deg2Rad;
    // The offset keeps its length of 100 pixels while it turns, so the fingers stay 200 apart and
    // the size must remain 5.
    const Vec2 r(100.0f * std::cos(a), 100.0f * std::sin(a));
    fingers.Down({c - r, c + r});
    Step();
    EXPECT_NEAR(Roll(), -10.0f, 1e-2f) << "the sign the formula gives";
    EXPECT_NEAR(cam->orthographicSize(), 5.0f, 1e-4f);
    worldtest::Near(cam->transform()->position(), Vec3(0, 0, 0));

    // Forgets the twist's points. Without the pause, the next frame would count as a pinch from
    // 200 to 100 pixels and change the size before the spread is measured.
    Idle(2);
    fingers.Down({c - Vec2(50, 0), c + Vec2(50, 0)});
    Step();
    fingers.Down({c - Vec2(100, 0), c + Vec2(100, 0)});
    Step();
    // The size scales by old distance over new: 5 x 100 / 200 = 2.5. The roll left by the twist
    // has no part in it.
    EXPECT_NEAR(cam->orthographicSize(), 2.5f, 1e-4f) << "100 to 200 pixels apart halves the size";
}

TEST_F(TouchCameraTest, ThePointBetweenTheFingersStaysPut) {
    fingers.Down({Vec2(300, 200), Vec2(500, 260)});
    Step();
    // Must be taken before the next frame, since WorldAt uses the camera as it stands now. (400,
    // 230) is the midpoint of the first pair and (600, 250) that of the second.
    const Vec3 held = WorldAt(Vec2(400, 230));
    // Spread, move and twist at once: the world point under the old midpoint lies under the new.
    fingers.Down({Vec2(420, 150), Vec2(780, 350)});
    Step();
    const Vec3 now = WorldAt(Vec2(600, 250));
    EXPECT_NEAR(now.x, held.x, 1e-3f);
    EXPECT_NEAR(now.y, held.y, 1e-3f);
}

// Fingers at one point have distance 0 and no direction. With the plain ratio of old to new
// distance, starting together would give size 0, meeting would divide by 0, and staying together
// would be 0 / 0.
TEST_F(TouchCameraTest, CoincidentFingersSkipTurnAndZoomButStillPan) {
    struct Case {
        const char* name;
        Vec2 a0, b0, a1, b1;
    };
    const Case cases[] = {
        {"start together", Vec2(600, 300), Vec2(600, 300), Vec2(500, 300), Vec2(800, 400)},
        {"meet", Vec2(500, 300), Vec2(800, 400), Vec2(700, 350), Vec2(700, 350)},
        {"stay together", Vec2(600, 300), Vec2(600, 300), Vec2(650, 320), Vec2(650, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One camera serves all the cases, so position, roll and size go back to their start and
        // the idle frames drop the last case's points.
        cam->transform()->setPosition(Vec3(0, 0, 0));
        cam->transform()->setRotation(engine::Quat::identity());
        cam->setOrthographicSize(5.0f);
        Idle(2);
        fingers.Down({c.a0, c.b0});
        Step();
        fingers.Down({c.a1, c.b1});
        Step();
        EXPECT_FLOAT_EQ(cam->orthographicSize(), 5.0f);
        EXPECT_NEAR(Roll(), 0.0f, 1e-4f);
        const Vec3 p = cam->transform()->position();
        EXPECT_TRUE(worldtest::Finite(p));
        // The pans: to the old midpoint and back from the new one, at the same size.
        const Vec2 moved = (c.a0 + c.b0) - (c.a1 + c.b1);
        // The sums hold twice the midpoints, hence 5 / 1080 and not 10 / 1080. For "start
        // together", (1200, 600) - (1300, 700) = (-100, -100), which moves the camera by -0.463 on
        // both axes.
        worldtest::Near(p, Vec3(moved.x, moved.y, 0) * (5.0f / 1080.0f));
        // The distance is stored even when turn and zoom are skipped, so a following frame would
        // compare with the latest fingers. After "meet" it is 0.
        EXPECT_FLOAT_EQ(touch->oldTouchDistance, Vec2::Distance(c.a1, c.b1));
    }
}

TEST_F(TouchCameraTest, ThreeFingersChangeNothing) {
    fingers.Down({Vec2(100, 100), Vec2(200, 100), Vec2(300, 100)});
    Step();
    // The spacing of every pair changes as well as the positions, so a pan or pinch taken from two
    // of the three would show.
    fingers.Down({Vec2(150, 100), Vec2(300, 100), Vec2(500, 100)});
    Step();
    worldtest::Near(cam->transform()->position(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 5.0f);
}

TEST_F(AuxTest, FollowCameraHoldsItsScreenSpotAndCatchesUpInAboutASmoothTime) {
    engine::Camera* cam = MainCamera();
    SceneObject* o = SceneObject::Create("Marker");
    o->transform()->setPosition(Vec3(0, 0, 10));
    auto* follow = o->AddComponent<FollowCamera>();
    follow->mainCamera = cam;
    Step();
    // The stored spot is a viewport point: 0.5, 0.5 is the middle of the screen and z is the
    // distance from the camera.
    worldtest::Near(follow->oldPos, Vec3(0.5f, 0.5f, 10.0f));
    worldtest::Near(o->transform()->position(), Vec3(0, 0, 10));

    cam->transform()->setPosition(Vec3(5, 0, 0));
    // The remaining share is (1 + wt)e^(-wt), with wt = 2 after one smooth time. That gives 0.594
    // of 5 units, about 2.97; the tolerance leaves room for stepping in whole frames.
    Steps(18); // 0.3 s: a critically damped spring has covered 1 - 3 / e^2 of the way
    const float x = o->transform()->position().x;
    EXPECT_NEAR(x, 5.0f * (1.0f - 3.0f * std::exp(-2.0f)), 0.25f);
    Steps(72); // 1.5 s in all
    worldtest::Near(o->transform()->position(), Vec3(5, 0, 10), 0.01f);
}

TEST_F(AuxTest, FollowCameraWithoutItsCameraIsAnError) {
    SceneObject* o = SceneObject::Create("Marker");
    o->AddComponent<FollowCamera>();
    // Capture begins after the component is added, so the message has to come from the frame
    // itself.
    vtest::LogCapture log;
    Step();
    EXPECT_TRUE(log.contains("has no camera to follow"));
}

TEST_F(AuxTest, GyroCarriesItsSettings) {
    auto* g = SceneObject::Create("Tilt")->AddComponent<Gyro>();
    EXPECT_FLOAT_EQ(g->maxRotateX, 1.0f);
    EXPECT_FLOAT_EQ(g->maxRotateY, 5.0f);
    EXPECT_FLOAT_EQ(g->smoothTime, 0.3f);
    EXPECT_FALSE(g->camera);
}

class DebugLineTest : public worldtest::WorldTest {};

TEST_F(DebugLineTest, WidthIsInScreenPixelsAtEachEndsDistance) {
    MainCamera(); // field of view 60, 1080 pixels high
    // The view at distance 10 is 2 x 10 x tan 30 = 11.55 units high, so one of its 1080 pixels is
    // about 0.0107 units.
    const float at10 = 2.0f * 10.0f * std::tan(30.0f * engine::Maths::Deg2Rad) / 1080.0f;
    EXPECT_NEAR(DebugLine::CalcPixelHeightAtDist(10.0f), at10, 1e-7f);
    Step();
    SceneObject* o = DebugLine::DrawLine(Vec3(0, 0, 10), Vec3(0, 0, 20), engine::Color(1, 0, 0, 1), 1.0f, 3.0f);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "debug_line");
    auto* lr = o->GetComponent<engine::LineRenderer>();
    ASSERT_NE(lr, nullptr);
    EXPECT_NEAR(lr->startWidth(), 3.0f * at10, 1e-6f);
    // The far end lies at 20, where a pixel covers twice as much, so 3 pixels there need 6 times
    // the value at 10.
    EXPECT_NEAR(lr->endWidth(), 6.0f * at10, 1e-6f);
    EXPECT_EQ(lr->positions(), (std::vector<Vec3>{Vec3(0, 0, 10), Vec3(0, 0, 20)}));
    EXPECT_EQ(lr->startColor(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(lr->endColor(), engine::Color(1, 0, 0, 1));
    ASSERT_TRUE(lr->sharedMaterial());
    EXPECT_EQ(lr->sharedMaterial()->shaderName(), "Mobile/Particles/Additive");
    // The ray form ends at start + dir.
    SceneObject* ray = DebugLine::DrawRay(Vec3(1, 0, 10), Vec3(0, 2, 0));
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->GetComponent<engine::LineRenderer>()->GetPosition(1), Vec3(1, 2, 10));
}

TEST_F(DebugLineTest, WithoutMainCameraNothingIsDrawn) {
    EXPECT_FLOAT_EQ(DebugLine::CalcPixelHeightAtDist(10.0f), 0.0f);
    EXPECT_EQ(DebugLine::DrawLine(Vec3(), Vec3(1, 0, 0)), nullptr);
    EXPECT_EQ(DebugLine::DrawRay(Vec3(), Vec3(1, 0, 0)), nullptr);
    // A null result alone would not show that no half-built object was left in the scene.
    EXPECT_EQ(SceneObject::Find("debug_line"), nullptr);
}

TEST_F(DebugLineTest, LineOfAFrameGoesInTheFirstLaterFrame) {
    MainCamera();
    Step();
    // The Ref turns empty when the object is destroyed, which a raw pointer could not tell.
    engine::Ref<SceneObject> line(DebugLine::DrawLine(Vec3(0, 0, 5), Vec3(1, 0, 5)));
    ASSERT_TRUE(line);
    auto* d = line->GetComponent<DebugLine>();
    EXPECT_FLOAT_EQ(d->destroy_time, engine::Time::time());
    // The clock not in use is set to the largest float, so its due time is never reached.
    EXPECT_EQ(d->fixed_destroy_time, std::numeric_limits<float>::max());
    Step();
    EXPECT_FALSE(line);
}

// Draws one line from its first fixed step.
class FixedDrawer : public engine::Behaviour {
public:
    void FixedUpdate() override {
        // `line` becomes empty again once the object is destroyed; without `drawn` a second line
        // would then be drawn and the wait for its end would fail.
        if (!line && !drawn) {
            drawn = true;
            drawnAt = engine::Time::fixedTime();
            line = DebugLine::DrawLine(Vec3(0, 0, 5), Vec3(1, 0, 5), engine::Color::white(), 0.06f, 1.0f);
        }
    }
    engine::Ref<SceneObject> line;
    bool drawn = false;
    float drawnAt = 0.0f;
};

TEST_F(DebugLineTest, LineOfAFixedStepIsTimedOnTheFixedClock) {
    MainCamera();
    engine::Time::setFixedDeltaTime(0.025f); // frames of 1/60 s, fixed steps of 1/40 s
    auto* drawer = SceneObject::Create("Drawer")->AddComponent<FixedDrawer>();
    // A frame is shorter than a fixed step, so some frames run no FixedUpdate and the first draw
    // may take more than one.
    ASSERT_TRUE(StepUntil([&] { return drawer->drawn; }));
    ASSERT_TRUE(drawer->line);
    const float due = drawer->drawnAt + 0.06f;
    EXPECT_FLOAT_EQ(drawer->line->GetComponent<DebugLine>()->fixed_destroy_time, due);
    EXPECT_EQ(drawer->line->GetComponent<DebugLine>()->destroy_time, std::numeric_limits<float>::max());
    // Gone with the first fixed step past the due time: the third after the one that drew it.
    for (int i = 0; i < 20 && drawer->line; ++i) {
        // While the line still lives, the fixed clock may be at most one step past the due time.
        EXPECT_LT(engine::Time::fixedTime(), due + 0.025f + 1e-4f);
        Step();
    }
    EXPECT_FALSE(drawer->line);
    EXPECT_GT(engine::Time::fixedTime(), due);
    // Steps fall 0.025, 0.05 and 0.075 after the draw, and 0.075 is the first beyond 0.06. No
    // frame holds more than one fixed step here, so the loop ends before the clock moves on.
    EXPECT_NEAR(engine::Time::fixedTime(), drawer->drawnAt + 0.075f, 1e-4f);
}

} // namespace
