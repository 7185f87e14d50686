#pragma once
// An image whose hit area is the 2D polygon collider on its object: taps outside the polygon pass
// through to what lies behind, even inside the image's rectangle.
#include <string>

#include "engine/ui/Image.h"

class CustomButtonArea : public engine::Image {
public:
    std::string typeName() const override { return "CustomButtonArea"; }
    // The screen point in world space: through the event camera, or as it is without one
    // (overlay canvases are laid out in screen pixels).
    bool IsRaycastLocationValid(engine::Vec2 screenPoint, engine::UiCamera* eventCamera) override;
};
