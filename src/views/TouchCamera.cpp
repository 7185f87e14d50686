/*
 * Each Update compares the current touches with those remembered from earlier frames and applies
 * the difference to the camera's transform and orthographic size. Two optional positions double as
 * the gesture state: none set means idle, one means panning, both mean a pinch. When the finger
 * count changes between one and two, that frame only records positions, so the view does not jump.
 */
#include "views/TouchCamera.h"

#include <cmath>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/math/Maths.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"

using engine::Input;
using engine::Vec2;
using engine::Vec3;

void TouchCamera::Visit(engine::FieldVisitor& v) {
    v.Field("oldTouchVector", oldTouchVector);
    v.Field("oldTouchDistance", oldTouchDistance);
}

void TouchCamera::Update() {
    auto& [first, second] = oldTouchPositions;
    const int count = Input::touchCount();
    if (count == 0) {
        first.reset();
        second.reset();
        return;
    }
    // Three or more fingers leave the view and the remembered touches untouched.
    if (count > 2) {
        return;
    }
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) {
        throw std::runtime_error("TouchCamera: \"" + sceneObject()->name() + "\" has no camera");
    }
    engine::Transform* t = transform();
    const float h = static_cast<float>(cam->pixelHeight());
    // A screen-plane offset in the object's own axes, into the world.
    const auto move = [t](Vec2 local, float scale) {
        t->setPosition(t->position() + t->TransformDirection(Vec3(local.x, local.y, 0.0f) * scale));
    };
    if (count == 1) {
        const Vec2 p = Input::GetTouch(0).position;
        if (first && !second) {
            // The orthographic size is half the view's height, so size / h * 2 is world units per
            // pixel: size 5 on 1000 pixels gives 0.01. Old minus new moves the camera against the
            // finger, which drags the ground along.
            move(*first - p, cam->orthographicSize() / h * 2.0f);
            first = p;
        } else {
            first = p;
            second.reset();
        }
        return;
    }
    if (!second) {
        first = Input::GetTouch(0).position;
        second = Input::GetTouch(1).position;
        oldTouchVector = *first - *second;
        oldTouchDistance = oldTouchVector.Magnitude();
        return;
    }
    const Vec2 screen(static_cast<float>(cam->pixelWidth()), h);
    const Vec2 q0 = Input::GetTouch(0).position;
    const Vec2 q1 = Input::GetTouch(1).position;
    const Vec2 v = q0 - q1;
    const float d = v.Magnitude();
    // The sum of both touches minus the screen size is twice the midpoint's offset from the
    // centre, hence no factor 2. This brings the old midpoint to the centre, so the turn and zoom
    // below pivot on it.
    move(*first + *second - screen, cam->orthographicSize() / h);
    // Coincident fingers give no direction and no scale: the turn would be NaN and the size
    // infinite or stuck at 0, so that frame only pans.
    if (oldTouchDistance != 0.0f && d != 0.0f) {
        // The cross product over both lengths is the sine of the turn; rounding could push it past
        // 1, where asin gives NaN. From (100, 0) to (0, 100) it is -1, a turn of -90 degrees.
        const float s = engine::Maths::Clamp(
            (oldTouchVector.y * v.x - oldTouchVector.x * v.y) / oldTouchDistance / d, -1.0f, 1.0f);
        t->setLocalRotation(t->localRotation() *
                            engine::Quat::AngleAxis(std::asin(s) / 0.017453292f, Vec3::forward()));
        // Fingers spreading from 100 to 200 pixels halve the size, which zooms in.
        cam->setOrthographicSize(cam->orthographicSize() * oldTouchDistance / d);
    }
    // Must follow the turn and resize, since it moves back from the new midpoint with the new axes
    // and scale.
    move(-(q0 + q1 - screen), cam->orthographicSize() / h);
    first = q0;
    second = q1;
    oldTouchVector = v;
    oldTouchDistance = d;
}
