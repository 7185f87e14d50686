#pragma once
// The maths the board's and the world map's camera rigs share: where a screen point lands on the
// ground, the drag threshold, the glide after a flick, the zoom pose of swivel and stick and the
// pinch zoom. Each rig keeps its own fields and its own steps; these are the pieces that must not
// drift apart between the two.
#include <optional>

#include "engine/math/Math.h"
#include "engine/math/Plane.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace Ostrel {

class RigMotion {
public:
    // Pixels a touch must move between two frames before a gesture moves the view.
    static constexpr float kMoveThreshold = 4.0f;

    // Where the ray from `camera` through `screenPoint` meets `floor`, minus the root's local
    // position. A ray that misses the plane lands at the ground point (0, 0, 0). While only the
    // root moves, a fixed screen point keeps its ground offset: that keeps the ground under a
    // finger.
    static engine::Vec3 GroundOffset(const engine::Camera& camera, const engine::Plane& floor,
                                     engine::Vec3 screenPoint, engine::Vec3 rootLocal);
    // Whether `p` lies more than kMoveThreshold pixels from `previous`.
    static bool MovedBeyondThreshold(engine::Vec2 p, engine::Vec2 previous);
    // The midpoint of two touches, p0 + (p1 - p0) / 2.
    static engine::Vec2 Midpoint(engine::Vec2 p0, engine::Vec2 p1) { return p0 + (p1 - p0) / 2.0f; }
    // Signed angle from `a` to `b` in degrees, positive when b lies counter-clockwise of a.
    static float AngleBetween(engine::Vec2 a, engine::Vec2 b);

    // Glide: the speed, per frame, that a drag leaves behind, blended with the last one.
    static engine::Vec3 BlendInertia(engine::Vec3 speed, engine::Vec3 newSpeed) {
        return speed * 0.3f + newSpeed * 0.7f;
    }
    static void ResetInertia(bool& active, engine::Vec3& speed, float& age);
    // One frame of the glide. While `active` and the speed is above 0.01 units per frame, returns
    // the speed to take off the focus point this frame, then decays the speed by the age
    // (lerp towards zero) and ages the glide by `smoothDelta`. Otherwise clears `active` and
    // returns nothing.
    static std::optional<engine::Vec3> GlideStep(bool& active, engine::Vec3& speed, float& age,
                                                 float smoothDelta);

    // The zoom limits of a rig: stick distance and swivel pitch at zoom 0 and zoom 1.
    struct ZoomLimits {
        float stickMinZoom;
        float stickMaxZoom;
        float swivelMinZoom;
        float swivelMaxZoom;
    };
    // zoom = clamp01(zoom + delta); the stick goes to (0, 0, lerp of the stick limits) and the
    // swivel to a pitch of the lerp of the swivel limits. Returns the new zoom.
    static float ApplyZoom(float zoom, float delta, const ZoomLimits& limits, engine::Transform& swivel,
                           engine::Transform& stick);
    // The zoom change of a pinch from `oldDistance` to `distance` pixels: 1 - old / new, so
    // spreading zooms in. Two coincident fingers in both frames give no change (nothing): 0 / 0
    // would make the zoom NaN for good, since clamp01 lets NaN through.
    static std::optional<float> PinchZoom(float oldDistance, float distance);
};

} // namespace Ostrel
