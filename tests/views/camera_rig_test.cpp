// The board camera rig outside the touch gestures: creation, zoom pose, clamping, focus moves,
// the emulator test, the mouse control's threshold and the double click.
#include <vector>

#include "camera_fixture.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using camtest::Near;

namespace {

// Runs the HexCamera component on small rigs from the shared fixture and reads its fields and
// transforms after chosen frames. MakeRig is used where creation or the first frame is the
// subject, StartedRig where the rig should already be running. Input comes from touch scripts or
// from values set on Input, and time passes only as the tests step frames. Timed behaviour such as
// focus moves, double clicks and the rotation spring-back is therefore checked by counting frames.
class HexCameraTest : public camtest::CameraRigTest {};

TEST_F(HexCameraTest, CreationFindsTheRigAndSetsTheCameraUp) {
    // No frame is stepped in this test, so everything checked here is set by creation itself,
    // while isInit still waits for the first frame.
    camtest::Rig r = MakeRig();
    Ostrel::HexCamera& hex = *r.hex;
    EXPECT_EQ(hex.swivel.get(), r.swivel);
    EXPECT_EQ(hex.stick.get(), r.stick);
    EXPECT_EQ(hex.ccamera.get(), r.camera);
    EXPECT_FLOAT_EQ(hex.rotateCountdown, 0.8f);
    EXPECT_FALSE(hex.isInit);
    EXPECT_EQ(r.camera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FALSE(r.camera->useOcclusionCulling());
    EXPECT_FALSE(r.camera->allowHDR());
    EXPECT_FALSE(r.camera->allowMSAA());
    EXPECT_TRUE(r.eye->GetComponent<Ostrel::Upscaling>()); // a phone, not an emulator
    EXPECT_EQ(hex.leftBottomBound, Vec3(0, 0, 0));
    EXPECT_EQ(hex.rightTopBound, Vec3(200, 0, 200));
    EXPECT_EQ(hex.zoom, 0.65f);
    EXPECT_EQ(hex.clickdelay, 0.5f);
}

TEST_F(HexCameraTest, ARigWithoutItsChainFailsItsCreationWithoutCrashing) {
    vtest::LogCapture log;
    SceneObject* root = SceneObject::Create("HexCamera");
    Child(root, "Swivel"); // no stick, no camera
    auto* hex = root->AddComponent<Ostrel::HexCamera>();
    // Creation reports the broken chain in the log and leaves the component attached. Its later
    // frames must cope with the missing parts, which the two steps at the end exercise.
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "lacks its swivel, stick or camera"));
    EXPECT_EQ(hex->GetCamera(), nullptr);
    Steps(2);
}

TEST_F(HexCameraTest, FirstFrameAppliesTheZoomAndClampsTheFocus) {
    struct ZoomCase {
        float zoom, stickZ, pitch;
    };
    for (const ZoomCase& c :
         {ZoomCase{0.0f, -110.0f, 90.0f}, ZoomCase{0.65f, -67.75f, 60.75f}, ZoomCase{1.0f, -45.0f, 45.0f}}) {
        SCOPED_TRACE(c.zoom);
        // The start lies outside the default bounds of 0 to 200 on both axes, so the first frame
        // moves (-50, 20, 300) to (0, 3, 200).
        camtest::Rig r = MakeRig(Vec3(-50, 20, 300));
        // Set before the first step, because that frame turns the zoom into the stick and swivel
        // pose and records it in oldZoom.
        r.hex->zoom = c.zoom;
        Step();
        EXPECT_TRUE(r.hex->isInit);
        EXPECT_EQ(r.hex->oldZoom, c.zoom);
        Near(r.stick->localPosition(), Vec3(0, 0, c.stickZ));
        Near(r.swivel->localRotation() * Vec3::forward(), Quat::Euler(c.pitch, 0, 0) * Vec3::forward());
        Near(r.root->transform()->localPosition(), Vec3(0, 3, 200));
        Engine::DestroyImmediate(r.root);
    }
}

TEST_F(HexCameraTest, ClampPositionKeepsXAndZInTheBoundsAtHeightThree) {
    camtest::Rig r = MakeRig();
    struct ClampCase {
        Vec3 lb, rt, p, want;
    };
    const ClampCase cases[] = {
        {Vec3(0, 0, 0), Vec3(200, 0, 200), Vec3(50, 40, 60), Vec3(50, 3, 60)},
        {Vec3(0, 0, 0), Vec3(200, 0, 200), Vec3(-5, 0, 260), Vec3(0, 3, 200)},
        {Vec3(10, 99, 10), Vec3(20, -99, 20), Vec3(15, 0, 15), Vec3(15, 3, 15)}, // bound heights unused
        // Crossed bounds: below the lower one gives the lower, anything else the upper.
        {Vec3(10, 0, 10), Vec3(5, 0, 5), Vec3(7, 0, 12), Vec3(10, 3, 5)},
        {Vec3(10, 0, 10), Vec3(5, 0, 5), Vec3(10, 0, 3), Vec3(5, 3, 10)},
    };
    // In the crossed rows the lower bound is 10 and the upper 5: 7 is below 10 and gives 10, while
    // 12 gives 5. A value of exactly 10 is not below the lower bound, so it gives 5 too.
    for (const ClampCase& c : cases) {
        r.hex->SetBound(c.lb, c.rt);
        EXPECT_EQ(r.hex->leftBottomBound, c.lb);
        EXPECT_EQ(r.hex->rightTopBound, c.rt);
        Near(r.hex->ClampPosition(c.p), c.want);
    }
}

TEST_F(HexCameraTest, FocusOnMovesAtOnceOrOverOneSecondIgnoringTouches) {
    camtest::Rig r = StartedRig();
    // The immediate form places the root within the call and creates no tween; the requested
    // height of 50 becomes 3.
    r.hex->FocusOn(Vec3(30, 50, 40), false);
    Near(r.root->transform()->localPosition(), Vec3(30, 3, 40));
    EXPECT_FALSE(r.hex->tweener);

    // The target is clamped as well, so the move ends at (200, 3, 0) and not at (500, 0, -50).
    r.hex->FocusOn(Vec3(500, 0, -50), true);
    ASSERT_TRUE(r.hex->tweener);
    EXPECT_EQ(r.hex->tweener->ease(), Ease::OutQuad);
    vtest::TouchScript touches;
    // The drag lasts about 20 frames, well inside the one-second move, so the root is still under
    // way when the script ends. The 45 frames after that carry it past the end.
    touches.Add({{1, Vec2(640, 300)}}).Drag(1, Vec2(640, 300), Vec2(700, 420), 20);
    touches.Play(engine());
    EXPECT_FALSE(r.hex->inTouch); // the touch control did nothing while the focus moved
    EXPECT_FALSE(r.hex->IsDraging());
    const Vec3 midway = r.root->transform()->localPosition();
    EXPECT_GT(midway.x, 30.0f);
    EXPECT_LT(midway.x, 200.0f);
    Steps(45);
    Near(r.root->transform()->localPosition(), Vec3(200, 3, 0));
    EXPECT_FALSE(r.hex->tweener); // the kill callback ran on completion

    // A new focus kills the running one without completing it.
    r.hex->FocusOn(Vec3(100, 0, 100), true);
    Steps(10);
    // Keeps the tween alive beyond the rig's own reference, so its state can be read after the
    // next focus has killed it.
    const std::shared_ptr<Tween> first = r.hex->tweener;
    r.hex->FocusOn(Vec3(0, 0, 0), false);
    EXPECT_FALSE(first->IsActive());
    EXPECT_FALSE(first->IsComplete());
    // Runs past the time at which the killed move would have ended; the root staying at the origin
    // shows that it no longer writes the position.
    Steps(70);
    Near(r.root->transform()->localPosition(), Vec3(0, 3, 0));

    // A running focus move whose rig is destroyed leaves nothing dangling.
    r.hex->FocusOn(Vec3(100, 0, 100), true);
    // Only the component goes; the root it was moving stays in the scene. The steps that follow
    // cover the rest of the move and its callbacks.
    Engine::DestroyImmediate(r.hex);
    Steps(70);
}

TEST_F(HexCameraTest, IsDragingStaysSetUntilTheNextTouchBegins) {
    camtest::Rig r = StartedRig();
    vtest::TouchScript s;
    // A drag of 60 pixels, far beyond the threshold, then five frames without a finger. The flag
    // outlives the release, so a caller can still tell afterwards that the gesture was a drag.
    s.Add({{1, Vec2(640, 300)}}).Drag(1, Vec2(640, 300), Vec2(640, 360), 6).None(5);
    s.Play(engine());
    EXPECT_TRUE(r.hex->IsDraging());
    vtest::TouchScript::Inject({{2, Vec2(100, 100)}});
    Step();
    EXPECT_FALSE(r.hex->IsDraging());
}

TEST_F(HexCameraTest, EmulatorTestOverTheBuildFields) {
    struct EmulatorCase {
        const char* field;
        const char* value;
        bool emulator;
    };
    // Several rows are near misses: a different case, or just one half of the BRAND and DEVICE
    // pair, must not count as an emulator.
    const EmulatorCase cases[] = {
        {"", "", false},
        {"FINGERPRINT", "google/sdk_gphone_x86/generic_x86:11", true},
        {"FINGERPRINT", "Generic/phone", false}, // case-sensitive
        {"FINGERPRINT", "vendor/VBox86p/x86", true},
        {"FINGERPRINT", "samsung/a52/release-keys", false},
        {"FINGERPRINT", "samsung/a52/TEST-KEYS", true},
        {"MODEL", "google_sdk", true},
        {"MODEL", "Emulator", true},
        {"MODEL", "emulator", false},
        {"MODEL", "Android SDK built for x86_64", true},
        {"MANUFACTURER", "Genymotion", true},
        {"MANUFACTURER", "genymotion", false},
        {"BRAND", "generic", false}, // only with DEVICE
        {"DEVICE", "generic_x86", false},
        {"PRODUCT", "sdk_google_sdk_x86", true},
    };
    for (const EmulatorCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        // The host must be in place before the rig is made, because creation already uses the
        // emulator test to decide whether to add the upscaling.
        auto host = InstallHost(c.field, c.value);
        camtest::Rig r = MakeRig();
        EXPECT_EQ(r.hex->IsEmulator(), c.emulator);
        // An emulator renders directly: no upscaling, and the rig's camera picks.
        EXPECT_EQ(r.eye->GetComponent<Ostrel::Upscaling>() == nullptr, c.emulator);
        if (c.emulator) {
            EXPECT_EQ(r.hex->GetCamera(), r.camera);
        }
        Engine::DestroyImmediate(r.root);
    }
    auto host = InstallHost("BRAND", "generic");
    // Neither value was enough alone in the table above; together they are.
    host->setStaticField("android.os.Build", "DEVICE", "generic_x86");
    camtest::Rig r = MakeRig();
    EXPECT_TRUE(r.hex->IsEmulator());
    // The six fields, in their order.
    std::vector<std::string> read;
    // Keeps the field reads and drops other host calls. Creation has already run the test once, so
    // the list can be longer than six and only its start is compared.
    for (const auto& call : host->calls()) {
        if (call.kind == android::RecordingAndroidHost::Kind::Field) {
            read.push_back(call.target + "." + call.method);
        }
    }
    ASSERT_GE(read.size(), 6u);
    // PRODUCT is among the first six although BRAND and DEVICE already settle the answer, so the
    // fields are all read before the decision.
    EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + 6),
              (std::vector<std::string>{"android.os.Build.FINGERPRINT", "android.os.Build.MODEL",
                                        "android.os.Build.MANUFACTURER", "android.os.Build.DEVICE",
                                        "android.os.Build.BRAND", "android.os.Build.PRODUCT"}));
}

TEST_F(HexCameraTest, MouseControlMeasuresTheThresholdFromThePressPoint) {
    camtest::Rig r = StartedRig();
    const Vec3 start = r.root->transform()->localPosition();
    Input::SetMousePosition(Vec3(640, 300, 0));
    Input::SetMouseButton(0, true);
    // The test calls the mouse control itself, setting the input first and stepping a frame
    // between most calls so that presses and releases register as changes.
    r.hex->WindowsControl();
    EXPECT_TRUE(r.hex->isPressing);
    Step();
    // 3 pixels a frame: never more than 4 between frames, but 6 from the press after two.
    Input::SetMousePosition(Vec3(643, 300, 0));
    r.hex->WindowsControl();
    EXPECT_FALSE(r.hex->IsDraging());
    Near(r.root->transform()->localPosition(), start);
    Step();
    Input::SetMousePosition(Vec3(646, 300, 0));
    r.hex->WindowsControl();
    EXPECT_TRUE(r.hex->IsDraging());
    // The pointer went right and the rig went left, as if the ground were being pulled along.
    EXPECT_LT(r.root->transform()->localPosition().x, start.x);
    Step();
    Input::SetMouseButton(0, false);
    r.hex->WindowsControl();
    EXPECT_FALSE(r.hex->isPressing);
    // Letting go after a drag hands over to the inertia glide.
    EXPECT_TRUE(r.hex->inertiaActive);

    // Wheel zooms, keys move, the rotation axis turns and schedules the spring-back when released.
    Step();
    Input::SetAxis("Mouse ScrollWheel", 0.1f);
    Input::SetAxis("Horizontal", 1.0f);
    Input::SetAxis("Rotation", 1.0f);
    // Taken after the step, so any glide during that frame is left out of the movement measured
    // below.
    const Vec3 before = r.root->transform()->localPosition();
    r.hex->WindowsControl();
    // The wheel value is added to the zoom as it is: 0.65 + 0.1 = 0.75.
    EXPECT_NEAR(r.hex->zoom, 0.75f, 1e-5f);
    Near(r.root->transform()->localPosition(), before + Vec3(2, 0, 0));
    // A full axis turns at 180 degrees a second, which is 3 degrees in one frame of 1/60 second.
    EXPECT_NEAR(r.hex->rotationAngle, 180.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(r.hex->isRotating);
    Input::SetAxis("Rotation", 0.0f);
    r.hex->WindowsControl();
    EXPECT_TRUE(r.hex->toggleReset);
    EXPECT_FALSE(r.hex->isRotating);
}

TEST_F(HexCameraTest, DoubleClickWithinTheDelay) {
    camtest::Rig r = StartedRig();
    // Presses, lets a frame pass, then releases and asks before the next step, while the release
    // is still new. Each call therefore advances time by one frame.
    auto release = [&] {
        Input::SetMouseButton(0, true);
        Step();
        Input::SetMouseButton(0, false);
        return r.hex->DoubleClick();
    };
    EXPECT_FALSE(release());
    Steps(10);
    // Eleven frames are about 0.18 seconds, inside the delay of 0.5. The double click also clears
    // the count, so the next release is a first click again.
    EXPECT_TRUE(release()); // second release 11 frames after the first
    EXPECT_EQ(r.hex->clicked, 0.0f);
    EXPECT_FALSE(release());
    // With the frame inside release() this makes 41 frames, about 0.68 seconds, which is past the
    // delay.
    Steps(40);
    EXPECT_FALSE(release()); // too late: counted, not a double click
    EXPECT_FALSE(release()); // a third release clears the count
    EXPECT_EQ(r.hex->clicked, 0.0f);
}

TEST_F(HexCameraTest, ResetRotateSchedulesTheSpringBackTheShortWay) {
    camtest::Rig r = StartedRig();
    // The angle is kept in a field beside the transform's rotation, so the test sets both to
    // describe the same turn.
    r.hex->rotationAngle = 300.0f;
    r.root->transform()->setLocalRotation(Quat::Euler(0, 300, 0));
    r.hex->zoom = 0.9f;
    r.hex->ResetRotate();
    // The countdown of 0.8 seconds is 48 frames: 47 stop just short of it, and three more go past.
    Steps(47);
    EXPECT_EQ(r.hex->rotationAngle, 300.0f); // still counting down
    Steps(3);
    EXPECT_TRUE(r.hex->resetRotate);
    EXPECT_NEAR(r.hex->startRotateY, -60.0f, 1e-3f); // 300 turns back through 360, not through 180
    // The spring-back restores the zoom together with the rotation, here from 0.9 to the default
    // 0.65.
    Steps(30);
    EXPECT_NEAR(r.hex->rotationAngle, 0.0f, 1e-4f);
    EXPECT_NEAR(r.hex->zoom, 0.65f, 1e-5f);
    Near(r.root->transform()->localRotation() * Vec3::forward(), Vec3::forward());
}

} // namespace
