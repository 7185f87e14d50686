#pragma once
// On the minimap's raw image: sets the minimap up once every piece it needs is in the scene (the
// map, its board camera rig with a camera, the objects tagged "Minimap" and "UICamera"), then
// moves the board camera to the ground point under a press or a drag on the minimap.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Camera;
class RawImage;
} // namespace engine
namespace Ostrel {
class HexCameraBase;
class HexMap;
} // namespace Ostrel

class MinimapDrag : public engine::Behaviour, public engine::IDragHandler, public engine::IPointerDownHandler {
public:
    std::string typeName() const override { return "MinimapDrag"; }

    void Update() override;
    // Both handlers move the camera to the point under the pointer; the event data is not read.
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void Check();

    engine::Ref<engine::Camera> minimapCamera;
    engine::Ref<Ostrel::HexCameraBase> hexMapCamera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<Ostrel::HexMap> world;
    engine::Ref<engine::RawImage> minimapImage;
    float width = 0.0f;
    float height = 0.0f;
    bool isProcess = false;

private:
    // One try; false while a piece is missing.
    bool SetUp();
};
