#pragma once
// One hit of a UI ray cast.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class SceneObject;
class BaseRaycaster;

struct RaycastResult {
    Ref<SceneObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0.0f;
    int index = 0; // position in the full sorted list
    int depth = 0; // drawing order inside the canvas
    int sortingLayer = 0;
    int sortingOrder = 0; // sorting order of the canvas it was drawn with
    Vec3 worldPosition;
    Vec3 worldNormal;
    Vec2 screenPosition;

    bool isValid() const { return module != nullptr && gameObject; }
    void Clear() { *this = RaycastResult{}; }
};

} // namespace engine
