#pragma once
// The battle map's camera rig, on the object "HexCamera" under the map: root (focus point on the
// ground, turn about the vertical) -> swivel (pitch) -> stick (pull-back) -> camera object, each
// the first child of the one before. One finger drags the ground under it and glides on after a
// flick; two fingers pan, zoom and twist, and 0.8 s after they lift zoom and twist spring back.
// Scripts move the focus point, ask whether a drag runs, and get the camera that picks cells.
//
// On screens taller than 720 lines the rig's camera renders through an Upscaling on its object,
// added at creation unless the device is an emulator; the picking camera is then the upscaling's.
#include <array>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Plane.h"
#include "hexmap/HexCameraBase.h"
#include "views/RigMotion.h"

namespace engine {
class FieldVisitor;
class Tween;
} // namespace engine

namespace Ostrel {

class HexCamera : public HexCameraBase {
public:
    static constexpr float MoveThreshold = RigMotion::kMoveThreshold; // pixels
    static constexpr float ResetRotateTime = 0.8f;
    static constexpr float RotateSmoothTime = 0.4f;
    static constexpr float ResetZoomTime = 0.3f;

    // Stored fields (the rig's template may override the settings).
    void Visit(engine::FieldVisitor& v);

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- script surface ----
    // Reads the six "android.os.Build" text fields through the Android host.
    bool IsEmulator() const;
    // The Upscaling's camera when the rig's camera object has an Upscaling (none until it has
    // started), else the rig's camera.
    engine::Camera* GetCamera() override;
    static float AngleBetween(engine::Vec2 vector1, engine::Vec2 vector2);
    bool IsDraging() const { return isDraging; }
    void FocusOn(engine::Vec3 pos, bool animated);
    void SetBound(engine::Vec3 lb, engine::Vec3 rt) override;
    // The focus point clamped into the bounds' x and z, at height 3.
    engine::Vec3 ClampPosition(engine::Vec3 position) const override;

    // ---- steps without a run-time caller (the mouse-and-keyboard control and small helpers) ----
    void WindowsControl();
    void ResetRotate();
    void StopCameraTweener();
    bool DoubleClick();

    // ---- fields, in the rig's order ----
    engine::Ref<engine::Transform> swivel;
    engine::Ref<engine::Transform> stick;
    float zoom = 0.65f;
    float oldZoom = 0.0f;
    float stickMinZoom = -110.0f;
    float stickMaxZoom = -45.0f;
    float swivelMinZoom = 90.0f;
    float swivelMaxZoom = 45.0f;
    float moveSpeedMinZoom = 100.0f;
    float moveSpeedMaxZoom = 400.0f;
    float rotationSpeed = 180.0f;
    bool isInit = false;
    engine::Vec3 leftBottomBound{0.0f, 0.0f, 0.0f};
    engine::Vec3 rightTopBound{200.0f, 0.0f, 200.0f};
    bool inTouch = false;
    bool inPinch = false;
    std::shared_ptr<engine::Tween> tweener;
    bool isPressing = false;
    bool isDraging = false;
    engine::Vec3 beginPosition;
    std::array<engine::Vec2, 2> oldTouchPositions{};
    engine::Vec2 oldTouchVector;
    float oldTouchDistance = 0.0f;
    float rotationAngle = 0.0f;
    engine::Ref<engine::Camera> ccamera;
    engine::Vec3 oldPos;
    bool inertiaActive = false;
    engine::Vec3 inertiaSpeed;
    float inertiaAge = 0.0f;
    bool toggleReset = false;
    bool isRotating = false;
    float rotateCountdown = ResetRotateTime;
    float startRotateY = 0.0f;
    float resetRoateTime = 0.0f;
    bool resetRotate = false;
    engine::Plane floor;
    float resetZoomTime = 0.0f;
    bool resetZoom = false;
    float fromZoom = 0.0f;
    engine::Vec3 startCameraPos;
    engine::Vec3 startTouchPos;
    float clicked = 0.0f;
    float clicktime = 0.0f;
    float clickdelay = 0.5f;

private:
    void MobileControl();
    // Schedules the spring-back when a two-finger gesture (or the rotation key) acted.
    void EndGestureFrame();
    void AdjustZoom(float delta);
    void AdjustRotation(float delta);
    void AdjustPosition(float xDelta, float zDelta, float yDelta);
    void SetPosition(engine::Vec3 pos);
    // The ground offset of a screen point, through GetCamera.
    engine::Vec3 GetWorldPos(engine::Vec3 v);
    void ResetInertia();
    void SetInertiaSpeed(engine::Vec3 newSpeed);
    void OnKill();
    // One frame of a one-finger (or mouse) drag to screen point p.
    void DragTo(engine::Vec3 p);
    void SetTurn(float degrees);
};

} // namespace Ostrel
