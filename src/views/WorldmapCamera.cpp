/*
 * Moves a map camera by touch, keeps its view inside a bounds rectangle and animates it to a
 * chosen point. Update reads the touches and then applies one glide step; drags, pans and glides
 * end in SetPosition and zooming in AdjustZoom, and both pass the root position through
 * ClampPosition. A gesture records its starting root position and ground point, and later frames
 * work from those. Awake has to find the rig's children and Start has to set the floor before any
 * of this runs. A focus animation moves the root by itself, and touches are ignored while it is
 * active.
 */
#include "views/WorldmapCamera.h"

#include <stdexcept>

#include "common/Util.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "views/RigMotion.h"

using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kFocusSeconds = 0.4f;
Vec3 Screen(Vec2 p) { return Vec3(p.x, p.y, 0.0f); }
} // namespace

// Covers the tuning values, the zoom and the bounds; gesture and glide state is left out.
void WorldmapCamera::Visit(engine::FieldVisitor& v) {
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
}

float WorldmapCamera::AngleBetween(Vec2 a, Vec2 b) { return Ostrel::RigMotion::AngleBetween(a, b); }

// Walks child 0 three levels down and throws at the first missing level, so the later steps can
// rely on the whole chain.
void WorldmapCamera::Awake() {
    const auto firstChild = [this](engine::Transform* t, const char* level) -> engine::Transform* {
        if (!t || t->childCount() == 0) {
            throw std::runtime_error(std::string("WorldmapCamera: the rig \"") + sceneObject()->name() +
                                     "\" has no " + level);
        }
        return t->GetChild(0);
    };
    swivel = firstChild(transform(), "swivel");
    stick = firstChild(swivel.get(), "stick");
    engine::Transform* camObject = firstChild(stick.get(), "camera object");
    camera = camObject->GetComponent<engine::Camera>();
    if (!camera) {
        throw std::runtime_error("WorldmapCamera: the rig \"" + sceneObject()->name() + "\" has no camera");
    }
    isInit = false;
}

// The floor is the plane y = 0. Clamping and dragging both cast rays at it, so neither gives a
// meaningful result earlier.
void WorldmapCamera::Start() { floor = engine::Plane(Vec3::up(), Vec3::zero()); }

engine::Camera& WorldmapCamera::RigCamera() const {
    engine::Camera* cam = camera.get();
    if (!cam) {
        throw std::runtime_error("WorldmapCamera: the rig \"" + sceneObject()->name() + "\" lost its camera");
    }
    return *cam;
}

bool WorldmapCamera::FocusRunning() const { return tweener && tweener->IsActive(); }

void WorldmapCamera::KillRootTweens() {
    engine::Tweens::Kill(transform());
    tweener = nullptr;
}

void WorldmapCamera::Update() {
    // A lock also holds back the first-frame setup and pauses a glide, but FocusOn does not look
    // at it.
    if (isLocked) {
        return;
    }
    MobileControl();
    engine::Transform* root = transform();
    // A zero zoom step poses the swivel and stick for the stored zoom. The clamp depends on that
    // pose, so it comes after.
    if (!isInit) {
        AdjustZoom(0.0f);
        isInit = true;
        root->setLocalPosition(ClampPosition(root->localPosition()));
    }
    if (auto glide = Ostrel::RigMotion::GlideStep(inertiaActive, inertiaSpeed, inertiaAge,
                                                  engine::Time::smoothDeltaTime())) {
        SetPosition(root->localPosition() - *glide);
    }
}

void WorldmapCamera::DragTo(Vec3 screen) {
    // Works from the start of the gesture, so clamping or rounding in one frame does not add up
    // over the next. If the ground offset grows by 2 in x, the root goes to its starting x minus
    // 2. The change since the last frame feeds the glide speed.
    isDraging = true;
    const Vec3 g = GetWorldPos(screen);
    SetPosition(startCameraPos - (g - startTouchPos));
    SetInertiaSpeed(g - oldPos);
    oldPos = g;
}

void WorldmapCamera::MobileControl() {
    if (Ostrel::Util::IsPointerOverUIObject() || FocusRunning()) {
        return;
    }
    const int count = Input::touchCount();
    // One finger may stay down after a pinch. Clearing inTouch makes it begin a new drag, because
    // the pinch has overwritten startCameraPos and startTouchPos.
    if (count <= 1 && inPinch) {
        inTouch = false;
        inPinch = false;
    }
    engine::Transform* root = transform();
    if (count == 1) {
        const Vec2 p = Input::GetTouch(0).position;
        if (!Input::GetMouseButton(0)) {
            inTouch = false;
            // Only a touch that really dragged starts a glide. isDraging keeps its value after the
            // release, until the next press clears it.
            if (isDraging) {
                inertiaActive = true;
            }
            return;
        }
        KillRootTweens();
        if (!inTouch) {
            inTouch = true;
            oldTouchPositions[0] = p;
            startCameraPos = root->localPosition();
            startTouchPos = oldPos = GetWorldPos(Screen(p));
            isDraging = false;
            ResetInertia();
            return;
        }
        // Once a drag has begun, frames without movement count too, so holding still blends zero
        // into the glide speed.
        if (isDraging || Ostrel::RigMotion::MovedBeyondThreshold(p, oldTouchPositions[0])) {
            DragTo(Screen(p));
        }
        oldTouchPositions[0] = p;
        return;
    }
    if (count != 2) {
        return;
    }
    const Vec2 p0 = Input::GetTouch(0).position;
    const Vec2 p1 = Input::GetTouch(1).position;
    KillRootTweens();
    ResetInertia();
    const Vec2 mid = Ostrel::RigMotion::Midpoint(p0, p1);
    // The first two-finger frame only records the reference values; panning and zooming start with
    // the next one.
    if (!inPinch) {
        oldTouchPositions = {p0, p1};
        oldTouchDistance = Vec2::Distance(p0, p1);
        startCameraPos = root->localPosition();
        startTouchPos = GetWorldPos(Screen(mid));
        inPinch = true;
        return;
    }
    const float d = Vec2::Distance(p0, p1);
    if (Ostrel::RigMotion::MovedBeyondThreshold(p0, oldTouchPositions[0]) ||
        Ostrel::RigMotion::MovedBeyondThreshold(p1, oldTouchPositions[1])) {
        SetPosition(startCameraPos - (GetWorldPos(Screen(mid)) - startTouchPos));
        // Fingers that stay together give no zoom (0 / 0 would leave it NaN for good); a single
        // zero still zooms fully out or in.
        if (auto delta = Ostrel::RigMotion::PinchZoom(oldTouchDistance, d)) {
            AdjustZoom(*delta);
        }
    }
    oldTouchPositions = {p0, p1};
    oldTouchDistance = d;
}

void WorldmapCamera::WindowsControl() {
    if (FocusRunning()) {
        return;
    }
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (wheel != 0.0f) {
        AdjustZoom(wheel);
    }
    const Vec3 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0) && !Ostrel::Util::IsPointerOverUIObject()) {
        isPressing = true;
        isDraging = false;
        beginPosition = mouse;
        startCameraPos = transform()->localPosition();
        startTouchPos = oldPos = GetWorldPos(mouse);
        ResetInertia();
    }
    if (Input::GetMouseButtonUp(0)) {
        isPressing = false;
        inertiaActive = true;
    }
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    if (h != 0.0f || v != 0.0f) {
        ResetInertia();
        AdjustPosition(2.0f * h, 2.0f * v, 0.0f);
    }
    if (isPressing) {
        KillRootTweens();
        if (isDraging || Ostrel::RigMotion::MovedBeyondThreshold(Vec2(mouse.x, mouse.y),
                                                                 Vec2(beginPosition.x, beginPosition.y))) {
            DragTo(mouse);
        }
    }
}

void WorldmapCamera::AdjustZoom(float delta) {
    if (!stick || !swivel) {
        throw std::runtime_error("WorldmapCamera: the rig \"" + sceneObject()->name() + "\" lost its swivel or stick");
    }
    zoom = Ostrel::RigMotion::ApplyZoom(zoom, delta, {stickMinZoom, stickMaxZoom, swivelMinZoom, swivelMaxZoom},
                                        *swivel, *stick);
    // Zooming changes how much ground is visible, so a root position that was within bounds may no
    // longer be.
    transform()->setLocalPosition(ClampPosition(transform()->localPosition()));
}

// The height comes last in the parameters but goes into the middle of the vector.
void WorldmapCamera::AdjustPosition(float xDelta, float zDelta, float yDelta) {
    SetPosition(transform()->localPosition() + Vec3(xDelta, yDelta, zDelta));
}

void WorldmapCamera::SetPosition(Vec3 pos) { transform()->setLocalPosition(ClampPosition(pos)); }

// Subtracting the root position makes the result depend on the screen point and the camera pose,
// not on where the rig stands, so moving the root during a drag does not disturb the next reading.
Vec3 WorldmapCamera::GetWorldPos(Vec3 v) const {
    return Ostrel::RigMotion::GroundOffset(RigCamera(), floor, v, transform()->localPosition());
}

// Returns the corrected position without leaving the rig moved: the root is placed at p so that
// the camera casts its rays from there, then put back. The height passes through unchanged.
Vec3 WorldmapCamera::ClampPosition(Vec3 p) {
    engine::Transform* root = transform();
    const Vec3 kept = root->localPosition();
    root->setLocalPosition(p);
    const engine::Camera& cam = RigCamera();
    // Where each corner ray's line meets the floor, whichever way it points; a parallel ray gives
    // its own origin.
    const auto corner = [&](float x, float y) {
        const engine::Ray ray = cam.ViewportPointToRay(Vec3(x, y, 0.0f));
        float enter = 0.0f;
        floor.Raycast(ray, enter);
        return ray.GetPoint(enter);
    };
    const Vec3 tl = corner(0.0f, 1.0f);
    const Vec3 tr = corner(1.0f, 1.0f);
    const Vec3 bl = corner(0.0f, 0.0f);
    // The right and far corrections win when the view is wider or deeper than the bounds. They
    // are decided after the left and near ones, so that a view already on the right or far bound
    // stays there: otherwise a second clamp (the first frame's, every glide frame's) would find
    // the right edge a rounding error inside and throw the view across to the left bound.
    float dx = tl.x < leftBottomBound.x ? tl.x - leftBottomBound.x : 0.0f;
    // With x bounds -15 and 20, a view from -18 to 0 gets dx = -3 and shifts right by 3. A view
    // from -18 to 23 is too wide: -3 would put its right edge at 26, so dx becomes 3 and the right
    // edge lands on 20.
    if (tr.x - dx > rightTopBound.x) {
        dx = tr.x - rightTopBound.x;
    }
    float dz = bl.z < leftBottomBound.z ? bl.z - leftBottomBound.z : 0.0f;
    if (tl.z - dz > rightTopBound.z) {
        dz = tl.z - rightTopBound.z;
    }
    root->setLocalPosition(kept);
    return Vec3(p.x - dx, p.y, p.z - dz);
}

void WorldmapCamera::ResetInertia() { Ostrel::RigMotion::ResetInertia(inertiaActive, inertiaSpeed, inertiaAge); }

void WorldmapCamera::SetInertiaSpeed(Vec3 s) { inertiaSpeed = Ostrel::RigMotion::BlendInertia(inertiaSpeed, s); }

void WorldmapCamera::StopCameraTweener() {
    // The local copy keeps the tween alive during Kill, since the callback set in FocusOn clears
    // the member.
    if (auto t = tweener) {
        t->Kill();
    }
    tweener = nullptr;
}

void WorldmapCamera::FocusOn(Vec3 pos, bool animated) {
    // The target is clamped once, for the current zoom; the positions along the animation are not.
    const Vec3 target = ClampPosition(pos);
    StopCameraTweener();
    KillRootTweens();
    engine::Transform* root = transform();
    if (!animated) {
        root->setLocalPosition(target);
        return;
    }
    // The callback may run after the rig is gone, so it holds a Ref and checks it instead of
    // capturing this.
    engine::Ref<WorldmapCamera> self(this);
    tweener = engine::Tweens::LocalMove(root, target, kFocusSeconds);
    tweener->SetEase(engine::Ease::OutQuad).OnKill([self] {
        if (WorldmapCamera* rig = self.get()) {
            rig->OnKill();
        }
    });
}
