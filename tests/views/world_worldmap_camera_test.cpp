// The world-map rig: zoom levels, the drag under the finger and its glide, taps and slow presses,
// the clamp of the visible ground, focus moves, the lock, the set-up again, corner rays that run
// parallel to the ground, fingers that meet, and the mouse control's threshold.
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "world_rig_fixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class WorldmapCameraTest : public worldtest::RigTest {};

TEST_F(WorldmapCameraTest, CreationFindsTheLevelsAndZoomSetsStickAndSwivel) {
    MakeRig();
    EXPECT_EQ(rig->swivel.get(), root->transform()->GetChild(0));
    EXPECT_EQ(rig->stick.get(), root->transform()->GetChild(0)->GetChild(0));
    EXPECT_EQ(rig->GetCamera(), cam);
    EXPECT_FALSE(rig->isInit);
    // With bounds this wide the clamp does not interfere, and only the zoom decides the values
    // below.
    WideBounds();
    struct Case {
        float zoom, stick, pitch;
    };
    // Both values run linearly between their limits. At 0.65 the stick is at -110 + 0.65 * 65 =
    // -67.75 and the pitch is 90 - 0.65 * 45 = 60.75.
    const Case cases[] = {{0.0f, -110.0f, 90.0f}, {0.65f, -67.75f, 60.75f}, {1.0f, -45.0f, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        rig->zoom = c.zoom;
        // A change of zero leaves the zoom alone but still applies it to the stick and swivel.
        rig->AdjustZoom(0.0f);
        EXPECT_NEAR(rig->stick->localPosition().z, c.stick, 1e-3f);
        EXPECT_NEAR(rig->swivel->localEulerAngles().x, c.pitch, 1e-2f);
    }
    // The zoom is held within 0 to 1 whatever the size of the change: 1 + 5 stays 1, and 1 - 5
    // ends at 0.
    rig->AdjustZoom(5.0f);
    EXPECT_FLOAT_EQ(rig->zoom, 1.0f);
    rig->AdjustZoom(-5.0f);
    EXPECT_FLOAT_EQ(rig->zoom, 0.0f);
}

TEST_F(WorldmapCameraTest, FirstFrameAppliesZoomAndClampsAndClearingIsInitDoesItAgain) {
    MakeRig();
    // Far outside the bounds the rig starts with, whose right edge is x = 20 and far edge z = 21,
    // so the first frame has something to correct.
    root->transform()->setLocalPosition(Vec3(500, 0, 500));
    Step();
    EXPECT_TRUE(rig->isInit);
    EXPECT_NEAR(rig->stick->localPosition().z, -67.75f, 1e-3f);
    // Pulled back so the far right corner of the visible ground is on the bounds.
    EXPECT_NEAR(CornerAt(1, 1).x, 20.0f, 1e-2f);
    EXPECT_NEAR(CornerAt(0, 1).z, 21.0f, 1e-2f);

    // Neither change reaches the stick while isInit is set: it stays at -67.75, from the old zoom
    // of 0.65. Once the flag is cleared, the next frame applies zoom 1 and puts the stick at the
    // new limit of -30.
    rig->stickMaxZoom = -30.0f;
    rig->zoom = 1.0f;
    Step();
    EXPECT_NEAR(rig->stick->localPosition().z, -67.75f, 1e-3f) << "set-up only once";
    rig->isInit = false;
    Step();
    EXPECT_TRUE(rig->isInit);
    EXPECT_NEAR(rig->stick->localPosition().z, -30.0f, 1e-3f);
}

TEST_F(WorldmapCameraTest, ZoomingOutKeepsTheRightEdgeOfTheVisibleGroundOnTheBound) {
    MakeRig();
    Step();
    // The zoom goes from 0.65 to 0, held at its lower limit. The view then sticks out over both
    // sides at once, and as no position can satisfy both, the right bound has the last word over
    // the left one.
    rig->AdjustZoom(-1.0f); // looking straight down from 110: far wider than the 35 units
    EXPECT_NEAR(CornerAt(1, 1).x, 20.0f, 1e-2f);
    EXPECT_NEAR(CornerAt(0, 1).z, 21.0f, 1e-2f) << "the far correction wins too";
}

TEST_F(WorldmapCameraTest, AViewWiderThanTheBoundsStaysOnTheRightAndFarBounds) {
    MakeRig();
    Step();
    rig->AdjustZoom(-1.0f);
    // Clamping again, and moving a little left, near or right, keeps the view where it is: the
    // right and far bounds hold it whichever side the rounding falls.
    const Vec3 held = root->transform()->localPosition();
    for (const Vec3 nudge : {Vec3(0, 0, 0), Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 0, 1)}) {
        // A view too wide for the bounds has a single resting place, so each nudge must lead back
        // to it. If left and right took turns in winning, the map would jump between two
        // positions.
        worldtest::Near(rig->ClampPosition(held + nudge), held, 1e-2f);
    }
    // A narrow view inside the bounds on the left is pushed right by the left bound only.
    rig->AdjustZoom(1.0f);
    rig->leftBottomBound = Vec3(-1000, 0, -1000);
    rig->rightTopBound = Vec3(1000, 0, 1000);
    root->transform()->setLocalPosition(Vec3(-2000, 0, 0));
    root->transform()->setLocalPosition(rig->ClampPosition(Vec3(-2000, 0, 0)));
    // The far left corner is checked because a tilted camera sees more ground at the far edge,
    // which makes it the corner that crosses the left bound first.
    EXPECT_NEAR(CornerAt(0, 1).x, -1000.0f, 1e-1f);
}

TEST_F(WorldmapCameraTest, ClampPositionLeavesTheRootInPlace) {
    MakeRig();
    Step();
    const Vec3 before = root->transform()->localPosition();
    // The clamp works as if the root stood at the position given, whatever its real place, and
    // hands back the corrected one. Moving the root is left to the caller. The height passes
    // through unchanged.
    const Vec3 clamped = rig->ClampPosition(Vec3(300, 2, -300));
    worldtest::Near(root->transform()->localPosition(), before);
    EXPECT_FLOAT_EQ(clamped.y, 2.0f);
    EXPECT_LT(clamped.x, 300.0f);
    EXPECT_GT(clamped.z, -300.0f);
    // Inside the bounds nothing moves.
    WideBounds();
    worldtest::Near(rig->ClampPosition(Vec3(3, 0, 4)), Vec3(3, 0, 4));
}

TEST_F(WorldmapCameraTest, ParallelCornerRaysGiveTheirOriginAndAMissedScreenRayTheOrigin) {
    MakeRig();
    // Pitched by half the field of view: the top edge of the view runs parallel to the ground.
    rig->swivelMinZoom = rig->swivelMaxZoom = 30.0f;
    WideBounds();
    Step();
    // Narrowed only after the first frame, so the set-up itself did not clamp against it.
    rig->rightTopBound = Vec3(0.5f, 0, 1000);
    const Vec3 p(10, 0, 0);
    root->transform()->setLocalPosition(p);
    // The root is moved to p just to read where the top right ray would start from there, then put
    // back, so the clamp has to work this out from its argument.
    const Vec3 trOrigin = cam->ViewportPointToRay(Vec3(1, 1, 0)).origin;
    root->transform()->setLocalPosition(Vec3());
    const Vec3 got = rig->ClampPosition(p);
    // With no ground point to be had, the ray's origin stands in for the corner, and the result is
    // p shifted left by the distance that origin lies beyond x = 0.5.
    EXPECT_NEAR(got.x, p.x - (trOrigin.x - 0.5f), 1e-3f);
    EXPECT_TRUE(worldtest::Finite(got));
    // The screen ray through the top edge misses the plane: ground point (0, 0, 0).
    root->transform()->setLocalPosition(Vec3(4, 0, 6));
    // The result is relative to the root: the substitute point (0, 0, 0) less the root at (4, 0,
    // 6) gives (-4, 0, -6). It must not be infinite or NaN.
    worldtest::Near(rig->GetWorldPos(Vec3(1200, 1080, 0)), Vec3(-4, 0, -6));
}

TEST_F(WorldmapCameraTest, DragKeepsTheGroundUnderTheFingerAndGlidesAfterTheLift) {
    MakeRig();
    WideBounds();
    Step();
    const Vec2 start(1200, 540);
    // Taken before the finger comes down; this is the ground point that has to stay under it
    // through the whole drag.
    const Vec3 grabbed = GroundAt(start);
    fingers.Down({start});
    Step();
    EXPECT_TRUE(rig->inTouch);
    for (int i = 1; i <= 10; ++i) {
        const Vec2 p = start + Vec2(30.0f * static_cast<float>(i), 10.0f * static_cast<float>(i));
        fingers.Down({p});
        Step();
        // Compared with the first grabbed point, not with that of the frame before, so small
        // errors adding up over the ten moves would show.
        worldtest::Near(GroundAt(p), grabbed, 1e-2f);
    }
    EXPECT_TRUE(rig->IsDraging());
    const Vec3 lifted = root->transform()->localPosition();
    fingers.Lift();
    // The frame of the lift ends the touch and starts the glide; the movement is measured one idle
    // frame later.
    Step();
    EXPECT_TRUE(rig->inertiaActive);
    EXPECT_FALSE(rig->inTouch);
    Idle();
    const Vec3 gliding = root->transform()->localPosition();
    EXPECT_GT(Vec3::Distance(gliding, lifted), 0.01f);
    // The glide dies out within a couple of seconds of game time.
    Steps(180);
    EXPECT_FALSE(rig->inertiaActive);
    const Vec3 rest = root->transform()->localPosition();
    Step();
    worldtest::Near(root->transform()->localPosition(), rest);
    // The flag outlives both the lift and the glide, so whoever asks after the lift can still
    // learn that the touch was a drag.
    EXPECT_TRUE(rig->IsDraging()) << "kept until the next touch begins";
    fingers.Down({start});
    Step();
    EXPECT_FALSE(rig->IsDraging());
}

TEST_F(WorldmapCameraTest, TapsAndSlowPressesNeverGlide) {
    struct Case {
        const char* name;
        float stepPixels;
    };
    // The slow press covers 7 * 3.5 = 24.5 pixels in all and still counts as no drag, so for
    // touches the movement from one frame to the next matters. The mouse control measures from the
    // press point instead.
    const Case cases[] = {{"tap", 0.0f}, {"slow press", 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRig();
        WideBounds();
        Step();
        const Vec3 before = root->transform()->localPosition();
        for (int i = 0; i < 8; ++i) {
            fingers.Down({Vec2(1000.0f + c.stepPixels * static_cast<float>(i), 500)});
            Step();
        }
        fingers.Lift();
        Step();
        Idle(3);
        EXPECT_FALSE(rig->IsDraging());
        EXPECT_FALSE(rig->inertiaActive);
        worldtest::Near(root->transform()->localPosition(), before);
        // Each case builds a rig of its own and root names the latest one, so it has to be
        // destroyed before the next case replaces it.
        engine::Engine::DestroyImmediate(root);
    }
}

TEST_F(WorldmapCameraTest, FocusOnMovesAtOnceOrOverFourTenthsIgnoringTouches) {
    MakeRig();
    WideBounds();
    Step();
    rig->FocusOn(Vec3(10, 0, 5), false);
    worldtest::Near(root->transform()->localPosition(), Vec3(10, 0, 5));
    // A move at once makes no tween, so there is no handle to hold.
    EXPECT_EQ(rig->tweener, nullptr);

    rig->FocusOn(Vec3(-20, 0, 30), true);
    ASSERT_NE(rig->tweener, nullptr);
    // Stops part of the way, with x between the start at 10 and the target at -20.
    Steps(12);
    const Vec3 mid = root->transform()->localPosition();
    EXPECT_LT(mid.x, 10.0f);
    EXPECT_GT(mid.x, -20.0f);
    // A drag during the move is ignored.
    fingers.Down({Vec2(1200, 540)});
    Step();
    // A jump of 200 pixels in one frame, far more than a drag needs, so only the running move can
    // be the reason that nothing comes of it.
    fingers.Down({Vec2(1400, 540)});
    Step();
    EXPECT_FALSE(rig->inTouch);
    EXPECT_FALSE(rig->IsDraging());
    Idle(12);
    worldtest::Near(root->transform()->localPosition(), Vec3(-20, 0, 30));
    EXPECT_EQ(rig->tweener, nullptr) << "the kill callback clears the handle on completion";

    // The target is clamped first.
    rig->leftBottomBound = Vec3(-15, 0, -13);
    rig->rightTopBound = Vec3(20, 0, 21);
    // The position reached is the corrected one: the far right corner of the view lies on the
    // bound at x = 20 although 500 was asked for.
    rig->FocusOn(Vec3(500, 0, 500), false);
    EXPECT_NEAR(CornerAt(1, 1).x, 20.0f, 1e-2f);
}

TEST_F(WorldmapCameraTest, TheLockStopsInputGlideAndSetUpUntilLifted) {
    MakeRig();
    // Locked before the first frame, so the set-up has not run yet and must be held back as well.
    rig->SetLock(true);
    Steps(3);
    EXPECT_FALSE(rig->isInit) << "the set-up waits";
    rig->SetLock(false);
    // The set-up runs in the next Step and clamps with the bounds it finds, so they are widened
    // first.
    WideBounds();
    Step();
    EXPECT_TRUE(rig->isInit);

    // A glide, then the lock.
    for (int i = 0; i < 6; ++i) {
        fingers.Down({Vec2(1000.0f + 40.0f * static_cast<float>(i), 500)});
        Step();
    }
    fingers.Lift();
    Step();
    ASSERT_TRUE(rig->inertiaActive);
    // The lock pauses the glide rather than ending it: the root stays put for the locked frames
    // and moves on after the unlock, without a new touch.
    rig->SetLock(true);
    fingers.None();
    const Vec3 held = root->transform()->localPosition();
    Steps(5);
    worldtest::Near(root->transform()->localPosition(), held);
    fingers.Down({Vec2(100, 100)});
    Step();
    EXPECT_FALSE(rig->inTouch) << "touches wait too";
    fingers.None();
    rig->SetLock(false);
    Step();
    EXPECT_GT(Vec3::Distance(root->transform()->localPosition(), held), 1e-3f) << "the glide resumes";
}

TEST_F(WorldmapCameraTest, TwoFingersPanAndZoomAndMeetingFingersNeverMakeNaN) {
    MakeRig();
    WideBounds();
    Step();
    fingers.Down({Vec2(1100, 540), Vec2(1300, 540)});
    Step();
    EXPECT_TRUE(rig->inPinch);
    fingers.Down({Vec2(1000, 540), Vec2(1400, 540)}); // twice as far apart: zoom in by 1/2
    // The distance goes from 200 to 400 pixels, so the zoom would be 0.65 + 0.5 = 1.15 and is held
    // at 1. The new distance is kept as the base for the next frame.
    Step();
    EXPECT_NEAR(rig->zoom, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rig->oldTouchDistance, 400.0f);

    struct Case {
        const char* name;
        Vec2 a0, b0, a1, b1;
        float zoom; // after, from 0.5
    };
    // Fingers on one spot have distance 0. Dividing one distance by the other would give 0/0 if
    // they stay together and a division by zero if they meet, and either could spread NaN or
    // infinity into the position.
    const Case cases[] = {
        {"stay together", Vec2(600, 300), Vec2(600, 300), Vec2(650, 320), Vec2(650, 320), 0.5f},
        {"meet", Vec2(500, 300), Vec2(800, 300), Vec2(650, 300), Vec2(650, 300), 0.0f},
        {"part", Vec2(600, 300), Vec2(600, 300), Vec2(500, 300), Vec2(800, 300), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Idle frames end the pinch of the case before, so its last distance is not compared with
        // this case's first. The zoom is set after them and before the new touch.
        Idle(2);
        rig->zoom = 0.5f;
        fingers.Down({c.a0, c.b0});
        Step();
        fingers.Down({c.a1, c.b1});
        Step();
        EXPECT_FLOAT_EQ(rig->zoom, c.zoom);
        // Checked apart from the zoom: a NaN in the pan between the fingers would reach the root
        // without showing in the zoom.
        EXPECT_TRUE(worldtest::Finite(root->transform()->localPosition()));
        EXPECT_TRUE(worldtest::Finite(rig->stick->localPosition()));
    }
}

TEST_F(WorldmapCameraTest, MouseDragStartsFromThePressPointNotTheLastFrame) {
    MakeRig();
    WideBounds();
    Step();
    engine::Input::SetMousePosition(Vec3(1000, 500, 0));
    engine::Input::SetMouseButton(0, true);
    // The mouse control is called directly instead of through Step, so each call below stands for
    // one frame of mouse input.
    rig->WindowsControl();
    EXPECT_TRUE(rig->isPressing);
    engine::Input::EndFrame();
    engine::Input::SetMousePosition(Vec3(1003, 500, 0));
    rig->WindowsControl();
    EXPECT_FALSE(rig->IsDraging()) << "3 pixels from the press";
    engine::Input::SetMousePosition(Vec3(1006, 500, 0));
    rig->WindowsControl();
    EXPECT_TRUE(rig->IsDraging()) << "6 pixels from the press, though 3 from the frame before";
    engine::Input::SetMouseButton(0, false);
    // Letting go after a drag starts the glide, as lifting the finger does.
    rig->WindowsControl();
    EXPECT_FALSE(rig->isPressing);
    EXPECT_TRUE(rig->inertiaActive);

    // The wheel zooms; the axes move the focus by twice their value.
    engine::Input::EndFrame();
    rig->zoom = 0.5f;
    // The wheel value is added to the zoom as it is: 0.5 + 0.25 = 0.75. Horizontal at 1 moves the
    // root by 2 along x.
    engine::Input::SetAxis("Mouse ScrollWheel", 0.25f);
    engine::Input::SetAxis("Horizontal", 1.0f);
    const Vec3 before = root->transform()->localPosition();
    rig->WindowsControl();
    EXPECT_FLOAT_EQ(rig->zoom, 0.75f);
    worldtest::Near(root->transform()->localPosition(), before + Vec3(2, 0, 0));
    // The glide left over from the drag above has ended, or it would add to the movement by the
    // axes.
    EXPECT_FALSE(rig->inertiaActive);
}

// Positive is anticlockwise from the first vector to the second, so swapping the two turns 90 into
// -90. Opposite vectors give 180, not -180.
TEST_F(WorldmapCameraTest, AngleBetweenIsSigned) {
    EXPECT_NEAR(WorldmapCamera::AngleBetween(Vec2(1, 0), Vec2(0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(WorldmapCamera::AngleBetween(Vec2(0, 1), Vec2(1, 0)), -90.0f, 1e-4f);
    EXPECT_NEAR(WorldmapCamera::AngleBetween(Vec2(1, 0), Vec2(-1, 0)), 180.0f, 1e-4f);
}

TEST_F(WorldmapCameraTest, ARigWithoutItsLevelsIsAnError) {
    vtest::LogCapture log;
    engine::SceneObject::Create("Bare")->AddComponent<WorldmapCamera>();
    EXPECT_TRUE(log.contains("has no swivel"));
    // Emptied so that the second check can only be met by what the next rig logs. That rig has its
    // swivel and stick, but no camera component at the end.
    log.clear();
    MakeRig(false);
    EXPECT_TRUE(log.contains("has no camera"));
}

} // namespace
