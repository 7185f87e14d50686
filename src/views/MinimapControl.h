#pragma once
// On the map's minimap camera: works out which part of the ground the board camera sees, as a
// rectangle in the minimap's viewport, and draws it as four white lines into the minimap's render
// texture after that camera rendered. The render texture is made by Init and released when this
// component goes.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Plane.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
class Material;
} // namespace engine
namespace Ostrel {
class HexCameraBase;
}

class MinimapControl : public engine::Behaviour {
public:
    std::string typeName() const override { return "MinimapControl"; }

    // `size` is the minimap's display size in interface units; the render texture gets as many
    // whole pixels. Throws when the scene lacks the map, its box collider or this object's camera.
    void Init(engine::Vec2 size);

    void LateUpdate() override;
    void OnPostRender() override;
    void OnDestroy() override;

    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> minimapCamera;
    engine::Plane floorCollider;
    engine::Vec3 topLeftPosition;
    engine::Vec3 topRightPosition;
    engine::Vec3 bottomLeftPosition;
    engine::Vec3 bottomRightPosition;
    std::shared_ptr<engine::Material> lineMaterial;
    engine::Ref<Ostrel::HexCameraBase> mainCamera;
    int lineWidth = 1;
    // The frame as a closed path: top-left, top-right, bottom-right, bottom-left, top-left.
    std::vector<engine::Vec3> points;
};
