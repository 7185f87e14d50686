#pragma once
// Conversions between screen points and rectangle transforms. A null camera means an overlay
// canvas, whose world space is screen pixels.
#include "engine/math/Math.h"

namespace engine {

class RectTransform;
class UiCamera;

class RectTransformUtility {
public:
    // The point of the rectangle's plane under the screen point. False when the plane is edge-on
    // to the view or behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                   const UiCamera* camera, Vec3& worldPoint);
    // The same point in the rectangle's local space (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                   const UiCamera* camera, Vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint,
                                             const UiCamera* camera = nullptr);
    static Vec2 WorldToScreenPoint(const UiCamera* camera, const Vec3& worldPoint);
};

} // namespace engine
