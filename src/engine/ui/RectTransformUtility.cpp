/*
 * Maps screen points onto a rectangle's plane by intersecting a ray with it, and world points back
 * to the screen. The containment test builds on the local point, which builds on the world point,
 * so a failed intersection makes all three return false, with the output point left at zero.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCamera.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                              const UiCamera* camera, Vec3& worldPoint) {
    worldPoint = Vec3::zero();
    if (!rect) {
        return false;
    }
    Ray ray = camera ? camera->ScreenPointToRay(screenPoint)
                     : Ray(Vec3(screenPoint.x, screenPoint.y, 0.0f), Vec3::forward());
    // Which way the normal faces does not matter, since it appears above and below the division
    // for t and its sign cancels.
    const Vec3 normal = rect->rotation() * Vec3::back();
    const Vec3 origin = rect->position();
    const float along = Vec3::Dot(ray.direction, normal);
    if (std::fabs(along) < 1e-6f) {
        return false;
    }
    const float t = Vec3::Dot(origin - ray.origin, normal) / along;
    // Without a camera the ray merely starts at z = 0, so a plane on either side of it counts and
    // a negative t is accepted.
    if (camera && t < 0.0f) {
        return false;
    }
    worldPoint = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint,
                                                              const UiCamera* camera, Vec2& localPoint) {
    localPoint = Vec2::zero();
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    localPoint = rect->InverseTransformPoint(world).xy();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint,
                                                        const UiCamera* camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    return rect->rect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const UiCamera* camera, const Vec3& worldPoint) {
    if (!camera) {
        return worldPoint.xy();
    }
    return camera->WorldToScreenPoint(worldPoint).xy();
}

} // namespace engine
