/*
 * Drives a camera rig: this object moves and turns over the ground, while zoom acts through its
 * swivel and stick children. Each Update handles touches first, then plays a running return of
 * zoom and turn, then the glide, and last counts down to the next return. A drag notes the ground
 * point at the press and places the rig relative to it. Awake must have found the rig's parts and
 * Start set the ground plane before screen points can be turned into ground points. While a focus
 * tween runs, touch and mouse control stand still.
 */
#include "views/HexCamera.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "common/Util.h"
#include "engine/android/AndroidHost.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Tweens.h"
#include "views/RigMotion.h"
#include "views/Upscaling.h"

namespace Ostrel {

using engine::Input;
using engine::Maths;
using engine::Time;
using engine::Vec2;
using engine::Vec3;

namespace {

// Shared by the plane that screen points are projected on and by the rig's own height, so the two
// stay level.
constexpr float kGroundHeight = 3.0f;

engine::Transform* FirstChild(engine::Transform* t) {
    return t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

void HexCamera::Visit(engine::FieldVisitor& v) {
    v.Field("zoom", zoom);
    v.Field("stickMinZoom", stickMinZoom);
    v.Field("stickMaxZoom", stickMaxZoom);
    v.Field("swivelMinZoom", swivelMinZoom);
    v.Field("swivelMaxZoom", swivelMaxZoom);
    v.Field("moveSpeedMinZoom", moveSpeedMinZoom);
    v.Field("moveSpeedMaxZoom", moveSpeedMaxZoom);
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("leftBottomBound", leftBottomBound);
    v.Field("rightTopBound", rightTopBound);
    v.Field("clickdelay", clickdelay);
}

// ---------------------------------------------------------------------------------------------
// Creation and the frame step

void HexCamera::Awake() {
    // FirstChild passes a null on, so a gap anywhere in the chain ends as a null camera and one
    // error. The handles are stored only after that check.
    engine::Transform* sw = FirstChild(transform());
    engine::Transform* st = FirstChild(sw);
    engine::Transform* eye = FirstChild(st);
    engine::Camera* cam = eye ? eye->sceneObject()->GetComponent<engine::Camera>() : nullptr;
    if (!cam) {
        throw std::runtime_error("Ostrel.HexCamera: \"" + sceneObject()->name() +
                                 "\" lacks its swivel, stick or camera (each the first child of the one "
                                 "before, the camera on the last)");
    }
    swivel = sw;
    stick = st;
    ccamera = cam;
    isInit = false;
    isRotating = false;
    rotateCountdown = ResetRotateTime;
    cam->setClearFlags(engine::CameraClearFlags::SolidColor);
    cam->setUseOcclusionCulling(false);
    cam->setAllowHDR(false);
    cam->setAllowMSAA(false);
    // Where Upscaling is added, GetCamera answers with that component's camera instead of this
    // one.
    if (!IsEmulator()) {
        eye->sceneObject()->AddComponent<Upscaling>();
    }
}

void HexCamera::Start() {
    floor = engine::Plane(Vec3::up(), Vec3(0.0f, kGroundHeight, 0.0f));
}

void HexCamera::Update() {
    const float dt = Time::deltaTime();
    MobileControl();

    if (resetZoom) {
        resetZoomTime += dt;
        const float t = Maths::Clamp01(resetZoomTime / ResetZoomTime);
        // AdjustZoom takes a difference, so the current zoom is subtracted from the eased value.
        // From 0.2 back to 0.6, halfway gives 0.4; with zoom at 0.3 the delta is 0.1.
        AdjustZoom(Maths::Lerp(fromZoom, oldZoom, Maths::SmoothStep(0.0f, 1.0f, t)) - zoom);
        if (t >= 1.0f) {
            resetZoom = false;
        }
    }
    if (resetRotate) {
        resetRoateTime += dt;
        const float t = Maths::Clamp01(resetRoateTime / RotateSmoothTime);
        rotationAngle = Maths::Lerp(startRotateY, 0.0f, Maths::SmoothStep(0.0f, 1.0f, t));
        SetTurn(rotationAngle);
        if (t >= 1.0f) {
            resetRotate = false;
        }
    }
    // On the first frame the stored zoom becomes the level later returns go back to, and a zero
    // delta brings swivel and stick in line with it.
    if (!isInit) {
        oldZoom = zoom;
        AdjustZoom(0.0f);
        isInit = true;
        transform()->setLocalPosition(ClampPosition(transform()->localPosition()));
    }
    // Subtracted, as in DragTo: the rig moves against the ground movement that the speed was taken
    // from.
    if (auto step = RigMotion::GlideStep(inertiaActive, inertiaSpeed, inertiaAge, Time::smoothDeltaTime())) {
        SetPosition(transform()->localPosition() - *step);
    }

    if (isRotating) {
        // a two-finger gesture acts this frame: nothing is scheduled yet
    } else if (rotateCountdown > 0.0f || !toggleReset) {
        rotateCountdown -= dt;
    } else {
        // The wait after a turn is over: both returns start together, and clearing toggleReset
        // keeps them from starting again until it is next armed.
        rotateCountdown = 0.0f;
        resetRotate = true;
        resetRoateTime = 0.0f;
        const float y = transform()->localEulerAngles().y;
        // Takes the short way back: a turn of 350 degrees becomes -10 and eases up to 0 instead of
        // unwinding almost a full circle.
        startRotateY = y > 180.0f ? y - 360.0f : y;
        resetZoomTime = 0.0f;
        resetZoom = true;
        fromZoom = zoom;
        toggleReset = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Touch control

void HexCamera::MobileControl() {
    if (Util::IsTouchOverUIObject() || tweener) {
        return;
    }
    const int count = Input::touchCount();
    // When a pinch loses a finger, clearing inTouch makes the remaining one count as a new press,
    // so its drag does not start from the pinch's values.
    if (count <= 1 && inPinch) {
        inTouch = false;
        inPinch = false;
    }
    if (count == 1) {
        const Vec2 p = Input::GetTouch(0).position;
        if (!Input::GetMouseButton(0)) {
            inTouch = false; // the finger is lifting
            inertiaActive = true;
        } else if (!inTouch) {
            inTouch = true;
            oldTouchPositions[0] = p;
            startCameraPos = transform()->localPosition();
            startTouchPos = GetWorldPos(Vec3(p.x, p.y, 0.0f));
            oldPos = startTouchPos;
            isDraging = false;
            ResetInertia();
        } else {
            // The old position follows the finger every frame, so a drag starts only when a single
            // frame's movement passes the threshold. Once started, smaller movements drag too.
            if (isDraging || RigMotion::MovedBeyondThreshold(p, oldTouchPositions[0])) {
                isDraging = true;
                DragTo(Vec3(p.x, p.y, 0.0f));
            }
            oldTouchPositions[0] = p;
        }
    } else if (count == 2) {
        ResetInertia();
        const Vec2 p0 = Input::GetTouch(0).position;
        const Vec2 p1 = Input::GetTouch(1).position;
        // The first frame with two fingers only records the starting values; movement is applied
        // from the next one.
        if (!inPinch) {
            oldTouchPositions = {p0, p1};
            oldTouchVector = p0 - p1;
            oldTouchDistance = oldTouchVector.Magnitude();
            startCameraPos = transform()->localPosition();
            const Vec2 mid = RigMotion::Midpoint(p0, p1);
            startTouchPos = GetWorldPos(Vec3(mid.x, mid.y, 0.0f));
            inPinch = true;
        } else {
            const Vec2 v = p0 - p1;
            const float d = v.Magnitude();
            if (RigMotion::MovedBeyondThreshold(p0, oldTouchPositions[0]) ||
                RigMotion::MovedBeyondThreshold(p1, oldTouchPositions[1])) {
                const Vec2 mid = RigMotion::Midpoint(p0, p1);
                const Vec3 m = GetWorldPos(Vec3(mid.x, mid.y, 0.0f));
                // The shift is measured from the start of the pinch, but turn and zoom from the
                // previous frame, which is why the touch values are renewed below and
                // startCameraPos is not.
                SetPosition(startCameraPos - (m - startTouchPos));
                AdjustRotation(AngleBetween(oldTouchVector, v) * 0.2f);
                if (auto delta = RigMotion::PinchZoom(oldTouchDistance, d)) {
                    AdjustZoom(*delta);
                }
            }
            oldTouchPositions = {p0, p1};
            oldTouchDistance = d;
            oldTouchVector = v;
            // Returning here skips EndGestureFrame, so isRotating stays set and Update holds the
            // countdown while two fingers are down.
            isRotating = true;
            return;
        }
    }
    EndGestureFrame();
}

// Only the first frame after a turn finds isRotating set, so the wait for the return runs from the
// end of the gesture.
void HexCamera::EndGestureFrame() {
    if (isRotating) {
        rotateCountdown = ResetRotateTime;
        toggleReset = true;
    }
    isRotating = false;
}

void HexCamera::DragTo(Vec3 p) {
    const Vec3 g = GetWorldPos(p);
    // Placed from the press values, so errors do not add up over frames. With the rig at x 10 and
    // the ground point going from 2 to 5, the rig moves to 7.
    SetPosition(startCameraPos - (g - startTouchPos));
    SetInertiaSpeed(g - oldPos);
    oldPos = g;
}

// ---------------------------------------------------------------------------------------------
// Mouse and keyboard control

void HexCamera::WindowsControl() {
    if (tweener) {
        return;
    }
    if (const float wheel = Input::GetAxis("Mouse ScrollWheel"); wheel != 0.0f) {
        AdjustZoom(wheel);
    }
    if (const float turn = Input::GetAxis("Rotation"); turn != 0.0f) {
        isRotating = true;
        AdjustRotation(turn);
    } else {
        EndGestureFrame();
    }
    if (Input::GetMouseButtonDown(0)) {
        const Vec3 m = Input::mousePosition();
        // A press counts only inside the window and off the interface; otherwise isPressing stays
        // unset and moving the mouse drags nothing.
        if (!Util::IsPointerOverUIObject() && m.x >= 0.0f &&
            m.x <= static_cast<float>(engine::Screen::width()) && m.y >= 0.0f &&
            m.y <= static_cast<float>(engine::Screen::height())) {
            beginPosition = m;
            isPressing = true;
            isDraging = false;
            startCameraPos = transform()->localPosition();
            startTouchPos = GetWorldPos(m);
            oldPos = startTouchPos;
            ResetInertia();
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        isPressing = false;
        inertiaActive = true;
    }
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    if (h != 0.0f || v != 0.0f) {
        // Stops the glide first, so it does not add to the movement by keys.
        ResetInertia();
        AdjustPosition(2.0f * h, 2.0f * v, 0.0f);
    }
    if (isPressing) {
        // Measured from the press point, not from the last frame.
        const Vec3 m = Input::mousePosition();
        if (isDraging || RigMotion::MovedBeyondThreshold(Vec2(m.x, m.y), Vec2(beginPosition.x, beginPosition.y))) {
            isDraging = true;
            DragTo(m);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Zoom, turn and position

void HexCamera::AdjustZoom(float delta) {
    engine::Transform* sw = swivel.get();
    engine::Transform* st = stick.get();
    if (!sw || !st) {
        throw std::runtime_error("Ostrel.HexCamera: the rig's swivel or stick is gone");
    }
    zoom = RigMotion::ApplyZoom(zoom, delta, {stickMinZoom, stickMaxZoom, swivelMinZoom, swivelMaxZoom}, *sw,
                                *st);
}

void HexCamera::AdjustRotation(float delta) {
    rotationAngle += rotationSpeed * delta * Time::deltaTime();
    // Keeps the angle within one turn: 355 plus 10 gives 365, which becomes 5.
    if (rotationAngle < 0.0f) {
        rotationAngle += 360.0f;
    } else if (rotationAngle >= 360.0f) {
        rotationAngle -= 360.0f;
    }
    SetTurn(rotationAngle);
}

void HexCamera::SetTurn(float degrees) {
    transform()->setLocalRotation(engine::Quat::Euler(0.0f, degrees, 0.0f));
}

void HexCamera::AdjustPosition(float xDelta, float zDelta, float yDelta) {
    SetPosition(transform()->localPosition() + Vec3(xDelta, yDelta, zDelta));
}

void HexCamera::SetPosition(Vec3 pos) {
    transform()->setLocalPosition(ClampPosition(pos));
}

// The height passed in is dropped; the rig is always put at kGroundHeight, and only x and z are
// held within the bounds.
Vec3 HexCamera::ClampPosition(Vec3 p) const {
    return Vec3(Maths::Clamp(p.x, leftBottomBound.x, rightTopBound.x), kGroundHeight,
                Maths::Clamp(p.z, leftBottomBound.z, rightTopBound.z));
}

void HexCamera::SetBound(Vec3 lb, Vec3 rt) {
    leftBottomBound = lb;
    rightTopBound = rt;
}

// Relies on the plane from Start, and throws while GetCamera has no camera to give.
Vec3 HexCamera::GetWorldPos(Vec3 v) {
    engine::Camera* cam = GetCamera();
    if (!cam) {
        throw std::runtime_error("Ostrel.HexCamera: the rig has no camera to look through yet");
    }
    return RigMotion::GroundOffset(*cam, floor, v, transform()->localPosition());
}

float HexCamera::AngleBetween(Vec2 vector1, Vec2 vector2) {
    return RigMotion::AngleBetween(vector1, vector2);
}

// ---------------------------------------------------------------------------------------------
// Glide and focus

void HexCamera::ResetInertia() {
    RigMotion::ResetInertia(inertiaActive, inertiaSpeed, inertiaAge);
}

void HexCamera::SetInertiaSpeed(Vec3 newSpeed) {
    inertiaSpeed = RigMotion::BlendInertia(inertiaSpeed, newSpeed);
}

void HexCamera::FocusOn(Vec3 pos, bool animated) {
    // Forgets any press in progress. A finger still down afterwards starts afresh from the new
    // position instead of pulling the rig back to the old startCameraPos.
    isPressing = false;
    inTouch = false;
    inPinch = false;
    const Vec3 target = ClampPosition(pos);
    // The old tween has to end before the new one is stored: its kill callback clears tweener and
    // would otherwise drop the new handle.
    StopCameraTweener();
    if (!animated) {
        transform()->setLocalPosition(target);
        return;
    }
    tweener = engine::Tweens::LocalMove(transform(), target, 1.0f);
    // The kill callback also runs on completion; the rig may be gone by then.
    tweener->SetEase(engine::Ease::OutQuad).OnKill([self = engine::Ref<HexCamera>(this)] {
        if (HexCamera* rig = self.get()) {
            rig->OnKill();
        }
    });
}

// Clearing the handle is what lets touch and mouse control act again.
void HexCamera::OnKill() {
    tweener.reset();
}

void HexCamera::StopCameraTweener() {
    // The local copy keeps the tween alive during Kill, whose callback may reset the member.
    if (std::shared_ptr<engine::Tween> t = tweener) {
        t->Kill(false);
    }
    tweener.reset();
}

// Moves nothing at once: it arms the same delayed return as the end of a turn gesture, and a
// repeated call restarts the wait.
void HexCamera::ResetRotate() {
    rotateCountdown = ResetRotateTime;
    toggleReset = true;
}

// Counts releases, timed from the first. With a clickdelay of 0.5, releases at 10.0 and 10.3 give
// true; at 10.0 and 10.7 they do not. Call it once per frame, since a second call would count the
// same release again.
bool HexCamera::DoubleClick() {
    const float now = Time::time();
    if (Input::GetMouseButtonUp(0)) {
        clicked += 1.0f;
        if (clicked == 1.0f) {
            clicktime = now;
        }
    }
    if (clicked > 1.0f && now - clicktime < clickdelay) {
        clicked = 0.0f;
        clicktime = 0.0f;
        return true;
    }
    // A third release or more than one second since the first starts the count over, so a lone
    // click does not pair with a much later one.
    if (clicked > 2.0f || now - clicktime > 1.0f) {
        clicked = 0.0f;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Cameras and the device

engine::Camera* HexCamera::GetCamera() {
    // Null either when the rig's camera is gone or when Upscaling has no camera yet, so callers
    // have to check.
    engine::Camera* cam = ccamera.get();
    if (!cam) {
        return nullptr;
    }
    if (Upscaling* up = cam->GetComponent<Upscaling>()) {
        return up->newCamera.get();
    }
    return cam;
}

// One match is enough, except that "generic" in the brand counts only together with "generic" in
// the device. Apart from the two checks on the lowered fingerprint, upper and lower case matter.
bool HexCamera::IsEmulator() const {
    engine::android::AndroidHost& host = engine::android::Host();
    auto field = [&](const char* name) { return host.getStaticString("android.os.Build", name); };
    const std::string fingerprint = field("FINGERPRINT");
    const std::string model = field("MODEL");
    const std::string manufacturer = field("MANUFACTURER");
    const std::string device = field("DEVICE");
    const std::string brand = field("BRAND");
    const std::string product = field("PRODUCT");
    const std::string lowerFingerprint = Lower(fingerprint);
    return Contains(fingerprint, "generic") || Contains(lowerFingerprint, "vbox") ||
           Contains(lowerFingerprint, "test-keys") || Contains(model, "google_sdk") ||
           Contains(model, "Emulator") || Contains(model, "Android SDK built for x86") ||
           Contains(manufacturer, "Genymotion") ||
           (Contains(brand, "generic") && Contains(device, "generic")) || Contains(product, "google_sdk");
}

} // namespace Ostrel
