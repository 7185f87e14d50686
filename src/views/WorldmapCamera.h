#pragma once
// The world map's camera rig: root (focus point) > swivel (pitch) > stick (distance) > camera, each
// child 0 of the one before. One finger drags the ground under it and, after a real drag, the view
// glides on; two fingers pan and zoom; the rig never turns. The clamp keeps the whole visible
// ground inside the bounds rectangle, not just the focus point.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Plane.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "views/RigMotion.h"

namespace engine {
class Camera;
class FieldVisitor;
class Tween;
} // namespace engine

class WorldmapCamera : public engine::Behaviour {
public:
    std::string typeName() const override { return "WorldmapCamera"; }
    void Visit(engine::FieldVisitor& v);

    static constexpr float MoveThreshold = Ostrel::RigMotion::kMoveThreshold; // pixels

    engine::Ref<engine::Transform> swivel;
    engine::Ref<engine::Transform> stick;
    float zoom = 0.65f;
    float stickMinZoom = -110.0f;
    float stickMaxZoom = -45.0f;
    float swivelMinZoom = 90.0f;
    float swivelMaxZoom = 45.0f;
    float moveSpeedMinZoom = 100.0f;
    float moveSpeedMaxZoom = 400.0f;
    float rotationSpeed = 180.0f;
    bool isInit = false;
    bool inTouch = false;
    bool inPinch = false;
    std::shared_ptr<engine::Tween> tweener;
    bool isLocked = false;
    bool isPressing = false;
    bool isDraging = false;
    engine::Vec3 beginPosition;
    std::array<engine::Vec2, 2> oldTouchPositions{};
    float oldTouchDistance = 0.0f;
    engine::Ref<engine::Camera> camera;
    engine::Vec3 oldPos;
    bool inertiaActive = false;
    engine::Vec3 inertiaSpeed;
    float inertiaAge = 0.0f;
    engine::Vec3 leftBottomBound{-15.0f, 0.0f, -13.0f};
    engine::Vec3 rightTopBound{20.0f, 0.0f, 21.0f};
    engine::Plane floor;
    engine::Vec3 startCameraPos;
    engine::Vec3 startTouchPos;

    // Script-visible operations.
    engine::Camera* GetCamera() const { return camera.get(); }
    static float AngleBetween(engine::Vec2 vector1, engine::Vec2 vector2);
    void FocusOn(engine::Vec3 pos, bool animated);
    engine::Vec3 ClampPosition(engine::Vec3 position);
    void SetLock(bool locked) { isLocked = locked; }
    bool IsDraging() const { return isDraging; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // The rig's own steps (not script-visible).
    void MobileControl();
    // Mouse and keyboard; no frame step calls it (the window turns the mouse into touches).
    void WindowsControl();
    void AdjustZoom(float delta);
    void AdjustPosition(float xDelta, float zDelta, float yDelta);
    void SetPosition(engine::Vec3 pos);
    // Where the camera ray through screen point `v` meets the floor, less the focus point; a ray
    // that misses the floor counts as meeting it at the origin.
    engine::Vec3 GetWorldPos(engine::Vec3 v) const;
    void ResetInertia();
    void SetInertiaSpeed(engine::Vec3 newSpeed);
    void StopCameraTweener();
    void OnKill() { tweener = nullptr; }

private:
    engine::Camera& RigCamera() const;
    bool FocusRunning() const;
    // Ends every tween that moves the root, the focus animation among them.
    void KillRootTweens();
    // Moves the root so the ground point under `screen` follows the finger since the gesture began.
    void DragTo(engine::Vec3 screen);
};
