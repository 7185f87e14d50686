/*
 * Passes all nine tilt fields, the target and current values included, to the visitor under their
 * own names; nothing here computes with them.
 */
#include "views/Gyro.h"

#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"

void Gyro::Visit(engine::FieldVisitor& v) {
    v.Field("camera", camera);
    v.Field("oldRotation", oldRotation);
    v.Field("maxRotateX", maxRotateX);
    v.Field("maxRotateY", maxRotateY);
    v.Field("targetX", targetX);
    v.Field("targetY", targetY);
    v.Field("currentVX", currentVX);
    v.Field("currentVY", currentVY);
    v.Field("smoothTime", smoothTime);
}
