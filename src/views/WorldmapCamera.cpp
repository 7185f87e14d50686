#include "views/WorldmapCamera.h"

#include <cmath>
#include <stdexcept>

#include "common/Util.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

using engine::Input;
using engine::Maths;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kFocusSeconds = 0.4f;
Vec3 Screen(Vec2 p) { return Vec3(p.x, p.y, 0.0f); }
} // namespace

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

float WorldmapCamera::AngleBetween(Vec2 a, Vec2 b) {
    return std::atan2(a.x * b.y - a.y * b.x, Vec2::Dot(a, b)) * 57.29578f;
}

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
    if (isLocked) {
        return;
    }
    MobileControl();
    engine::Transform* root = transform();
    if (!isInit) {
        AdjustZoom(0.0f);
        isInit = true;
        root->setLocalPosition(ClampPosition(root->localPosition()));
    }
    if (inertiaActive && inertiaSpeed.Magnitude() > 0.01f) {
        SetPosition(root->localPosition() - inertiaSpeed);
        inertiaSpeed = Vec3::Lerp(inertiaSpeed, Vec3::zero(), inertiaAge);
        inertiaAge += engine::Time::smoothDeltaTime();
    } else {
        inertiaActive = false;
    }
}

void WorldmapCamera::DragTo(Vec3 screen) {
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
    if (count <= 1 && inPinch) {
        inTouch = false;
        inPinch = false;
    }
    engine::Transform* root = transform();
    if (count == 1) {
        const Vec2 p = Input::GetTouch(0).position;
        if (!Input::GetMouseButton(0)) {
            inTouch = false;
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
        if (isDraging || Vec2::Distance(p, oldTouchPositions[0]) > MoveThreshold) {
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
    const Vec2 mid = p0 + (p1 - p0) / 2.0f;
    if (!inPinch) {
        oldTouchPositions = {p0, p1};
        oldTouchDistance = Vec2::Distance(p0, p1);
        startCameraPos = root->localPosition();
        startTouchPos = GetWorldPos(Screen(mid));
        inPinch = true;
        return;
    }
    const float d = Vec2::Distance(p0, p1);
    if (Vec2::Distance(p0, oldTouchPositions[0]) > MoveThreshold ||
        Vec2::Distance(p1, oldTouchPositions[1]) > MoveThreshold) {
        SetPosition(startCameraPos - (GetWorldPos(Screen(mid)) - startTouchPos));
        // Fingers that stay together give 0 / 0, which would leave the zoom NaN for good; a single
        // zero still zooms fully out or in.
        if (oldTouchDistance != 0.0f || d != 0.0f) {
            AdjustZoom(1.0f - oldTouchDistance / d);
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
        if (isDraging || Vec3::Distance(mouse, beginPosition) > MoveThreshold) {
            DragTo(mouse);
        }
    }
}

void WorldmapCamera::AdjustZoom(float delta) {
    zoom = Maths::Clamp01(zoom + delta);
    if (!stick || !swivel) {
        throw std::runtime_error("WorldmapCamera: the rig \"" + sceneObject()->name() + "\" lost its swivel or stick");
    }
    stick->setLocalPosition(Vec3(0.0f, 0.0f, Maths::Lerp(stickMinZoom, stickMaxZoom, zoom)));
    swivel->setLocalRotation(engine::Quat::Euler(Maths::Lerp(swivelMinZoom, swivelMaxZoom, zoom), 0.0f, 0.0f));
    transform()->setLocalPosition(ClampPosition(transform()->localPosition()));
}

void WorldmapCamera::AdjustPosition(float xDelta, float zDelta, float yDelta) {
    SetPosition(transform()->localPosition() + Vec3(xDelta, yDelta, zDelta));
}

void WorldmapCamera::SetPosition(Vec3 pos) { transform()->setLocalPosition(ClampPosition(pos)); }

Vec3 WorldmapCamera::GetWorldPos(Vec3 v) const {
    const engine::Ray ray = RigCamera().ScreenPointToRay(v);
    float enter = 0.0f;
    const Vec3 ground = floor.Raycast(ray, enter) ? ray.GetPoint(enter) : Vec3::zero();
    return ground - transform()->localPosition();
}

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

void WorldmapCamera::ResetInertia() {
    inertiaActive = false;
    inertiaAge = 0.0f;
    inertiaSpeed = Vec3::zero();
}

void WorldmapCamera::SetInertiaSpeed(Vec3 s) { inertiaSpeed = inertiaSpeed * 0.3f + s * 0.7f; }

void WorldmapCamera::StopCameraTweener() {
    if (auto t = tweener) {
        t->Kill();
    }
    tweener = nullptr;
}

void WorldmapCamera::FocusOn(Vec3 pos, bool animated) {
    const Vec3 target = ClampPosition(pos);
    StopCameraTweener();
    KillRootTweens();
    engine::Transform* root = transform();
    if (!animated) {
        root->setLocalPosition(target);
        return;
    }
    engine::Ref<WorldmapCamera> self(this);
    tweener = engine::Tweens::LocalMove(root, target, kFocusSeconds);
    tweener->SetEase(engine::Ease::OutQuad).OnKill([self] {
        if (WorldmapCamera* rig = self.get()) {
            rig->OnKill();
        }
    });
}
