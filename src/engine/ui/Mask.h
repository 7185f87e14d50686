#pragma once
// Clips the elements below it to its own rectangle: ray casts outside the rectangle do not reach
// them. showMaskGraphic says whether the mask's own graphic is drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class FieldVisitor;

class RectTransform;

class Mask : public Behaviour, public ICanvasRaycastFilter {
public:
    std::string typeName() const override { return "Mask"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);
    bool showMaskGraphic = true;

    RectTransform* rectTransform() const;
    bool IsRaycastLocationValid(Vec2 screenPoint, UiCamera* eventCamera) override;
};

} // namespace engine
