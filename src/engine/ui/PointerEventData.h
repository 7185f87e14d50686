#pragma once
// The state of one pointer (the mouse, or one finger) as the event system passes it to handlers.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class SceneObject;
class UiCamera;
class BaseRaycaster;

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    // Mouse pointers have negative ids; touches use their finger id.
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    int pointerId = kMouseLeftId;
    InputButton button = InputButton::Left;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;

    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag;
    std::vector<Ref<SceneObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // The camera of the ray cast module that saw the press / the current hit (null for overlays).
    UiCamera* pressEventCamera() const;
    UiCamera* enterEventCamera() const;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }

private:
    bool used_ = false;
};

} // namespace engine
