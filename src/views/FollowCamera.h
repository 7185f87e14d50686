#pragma once
// Keeps its object at a fixed spot of a camera's view, trailing the camera smoothly (critically
// damped, catching up in about `smoothTime`).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class FieldVisitor;
} // namespace engine

class FollowCamera : public engine::Behaviour {
public:
    std::string typeName() const override { return "FollowCamera"; }
    void Visit(engine::FieldVisitor& v);

    engine::Vec3 oldPos;
    engine::Vec3 velocity;
    float smoothTime = 0.3f;
    engine::Ref<engine::Camera> mainCamera;

    void Start() override;
    void Update() override;

private:
    engine::Camera& Followed() const;
};
