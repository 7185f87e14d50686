/*
 * Stateless maths for camera rigs: the glide's flag, speed and age live with the caller and are
 * changed through references, so each rig must pass the same three variables every frame.
 * ResetInertia clears them together, and GlideStep then returns nothing until the caller sets the
 * flag again.
 */
#include "views/RigMotion.h"

#include "engine/core/Transform.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"

namespace Ostrel {

using engine::Vec2;
using engine::Vec3;

Vec3 RigMotion::GroundOffset(const engine::Camera& camera, const engine::Plane& floor, Vec3 screenPoint,
                             Vec3 rootLocal) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPoint);
    float enter = 0.0f;
    const Vec3 ground = floor.Raycast(ray, enter) ? ray.GetPoint(enter) : Vec3();
    return ground - rootLocal;
}

bool RigMotion::MovedBeyondThreshold(Vec2 p, Vec2 previous) {
    return (p - previous).Magnitude() > kMoveThreshold;
}

// Atan2 of the cross and dot products keeps the sign and needs no unit vectors: a = (1, 0) and b =
// (0, 1) give Atan2(1, 0), which is 90 degrees.
float RigMotion::AngleBetween(Vec2 a, Vec2 b) {
    return engine::Maths::Atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 57.29578f;
}

void RigMotion::ResetInertia(bool& active, Vec3& speed, float& age) {
    active = false;
    age = 0.0f;
    speed = Vec3();
}

std::optional<Vec3> RigMotion::GlideStep(bool& active, Vec3& speed, float& age, float smoothDelta) {
    // The negated test also ends the glide when the speed is NaN.
    if (!active || !(speed.Magnitude() > 0.01f)) {
        active = false;
        return std::nullopt;
    }
    const Vec3 step = speed;
    // At age 0 the lerp leaves the speed whole; as the age grows, each frame takes a larger share.
    speed = Vec3::Lerp(speed, Vec3(), age);
    age += smoothDelta;
    return step;
}

float RigMotion::ApplyZoom(float zoom, float delta, const ZoomLimits& l, engine::Transform& swivel,
                           engine::Transform& stick) {
    const float z = engine::Maths::Clamp01(zoom + delta);
    stick.setLocalPosition(Vec3(0.0f, 0.0f, engine::Maths::Lerp(l.stickMinZoom, l.stickMaxZoom, z)));
    swivel.setLocalRotation(
        engine::Quat::Euler(engine::Maths::Lerp(l.swivelMinZoom, l.swivelMaxZoom, z), 0.0f, 0.0f));
    return z;
}

std::optional<float> RigMotion::PinchZoom(float oldDistance, float distance) {
    if (oldDistance == 0.0f && distance == 0.0f) {
        return std::nullopt;
    }
    // From 100 to 200 pixels gives 0.5, and from 200 to 100 gives -1.
    return 1.0f - oldDistance / distance;
}

} // namespace Ostrel
