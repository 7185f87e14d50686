#pragma once
// A component on a UI element or one of its parents that can refuse a ray cast hit at a point.
#include "engine/math/Math.h"

namespace engine {

class UiCamera;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint, UiCamera* eventCamera) = 0;
};

} // namespace engine
