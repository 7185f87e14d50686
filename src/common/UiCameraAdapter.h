#pragma once
// Lets the UI's screen/world conversions run through a scene camera: the UI takes its cameras as
// UiCamera, which the rendering camera does not derive from.
#include "engine/render/Camera.h"
#include "engine/ui/UiCamera.h"

namespace Ostrel {

class UiCameraAdapter : public engine::UiCamera {
public:
    explicit UiCameraAdapter(const engine::Camera& camera) : camera_(camera) {}

    engine::Vec3 WorldToScreenPoint(const engine::Vec3& world) const override {
        return camera_.WorldToScreenPoint(world);
    }
    engine::Ray ScreenPointToRay(const engine::Vec2& screen) const override {
        return camera_.ScreenPointToRay(engine::Vec3(screen.x, screen.y, 0.0f));
    }
    float depth() const override { return camera_.depth(); }

private:
    const engine::Camera& camera_;
};

} // namespace Ostrel
