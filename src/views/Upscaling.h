#pragma once
// Renders the board at 720 lines on taller screens: the camera on this object draws into a
// render texture of that height, and a second camera, "UpscalingCamera" (tagged "MainCamera",
// drawing no scene object), stretches the texture over the screen with one quad. The second
// camera also takes the first one's projection and placement, so a ray through a screen point of
// it is the ray the board was drawn with: cell picks and every main-camera look-up land where the
// finger is. The texture is made once, for the screen size at start.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
} // namespace engine

namespace Ostrel {

class UpscalingCamera;

class Upscaling : public engine::Behaviour {
public:
    static constexpr int maxHeight = 720;

    std::string typeName() const override { return "Upscaling"; }
    void Start() override;
    void OnDestroy() override;
    // The stretch of `rt` over the current target: one white quad over the unit square, drawn
    // with the first pass of `material`.
    void DrawQuad() const;

    std::shared_ptr<engine::RenderTexture> rt;
    engine::Ref<engine::Camera> downSampleCamera;
    std::shared_ptr<engine::Material> material;
    engine::Ref<UpscalingCamera> drawCamera;
    int newWidth = 0;
    int newHeight = 0;
    // The camera that shows the board on screen, and the one that picking must use; none until
    // this component has started.
    engine::Ref<engine::Camera> newCamera;
};

} // namespace Ostrel
