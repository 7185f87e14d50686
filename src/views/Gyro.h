#pragma once
// Tilt settings that templates carry; it has no behaviour of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class FieldVisitor;
} // namespace engine

class Gyro : public engine::Behaviour {
public:
    std::string typeName() const override { return "Gyro"; }
    void Visit(engine::FieldVisitor& v);

    engine::Ref<engine::Camera> camera;
    engine::Vec3 oldRotation;
    float maxRotateX = 1.0f;
    float maxRotateY = 5.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float currentVX = 0.0f;
    float currentVY = 0.0f;
    float smoothTime = 0.3f;
};
