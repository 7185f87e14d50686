/*
 * Start stores where the object appears in the camera's viewport, and each Update turns that point
 * back into a world position and eases the object towards it. Both throw without a camera.
 */
#include "views/FollowCamera.h"

#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"

void FollowCamera::Visit(engine::FieldVisitor& v) {
    v.Field("oldPos", oldPos);
    v.Field("velocity", velocity);
    v.Field("smoothTime", smoothTime);
    v.Field("mainCamera", mainCamera);
}

engine::Camera& FollowCamera::Followed() const {
    engine::Camera* cam = mainCamera.get();
    if (!cam) {
        throw std::runtime_error("FollowCamera: \"" + sceneObject()->name() + "\" has no camera to follow");
    }
    return *cam;
}

void FollowCamera::Start() { oldPos = Followed().WorldToViewportPoint(transform()->position()); }

void FollowCamera::Update() {
    const engine::Vec3 target = Followed().ViewportToWorldPoint(oldPos);
    // SmoothDamp keeps its running speed in velocity between frames; resetting it on the way would
    // make the motion jerk.
    transform()->setPosition(engine::Vec3::SmoothDamp(transform()->position(), target, velocity, smoothTime,
                                                      engine::Maths::Infinity, engine::Time::deltaTime()));
}
