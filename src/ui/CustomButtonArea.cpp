/*
 * Turns the screen point into the collider's space and lets the polygon alone decide the hit. The
 * collider is looked up on each call, and an object without one raises instead of counting as a
 * miss.
 */
#include "ui/CustomButtonArea.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UiCamera.h"

bool CustomButtonArea::IsRaycastLocationValid(engine::Vec2 screenPoint, engine::UiCamera* eventCamera) {
    auto* polygon = GetComponent<engine::PolygonCollider2D>();
    if (polygon == nullptr) {
        throw std::runtime_error("CustomButtonArea: " + sceneObject()->name() + " has no polygon collider");
    }
    engine::Vec2 world = screenPoint;
    if (eventCamera != nullptr) {
        // Only x and y are kept, since the polygon is 2D.
        const engine::Vec3 w = eventCamera->ScreenToWorldPoint(engine::Vec3(screenPoint.x, screenPoint.y, 0.0f));
        world = engine::Vec2(w.x, w.y);
    }
    return polygon->OverlapPoint(world);
}
