#pragma once
// Sets the scale factor of a root canvas from the screen size.
//
// ScaleWithScreenSize with MatchWidthOrHeight blends the width and height ratios of the screen to
// the reference resolution logarithmically: factor = 2^lerp(log2(w / rw), log2(h / rh), match).
// Expand takes the smaller ratio, Shrink the larger.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class FieldVisitor;

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    std::string typeName() const override { return "CanvasScaler"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    float physicalUnitDpi = 96.0f; // the physical mode's target: points (1/72 inch) scaled to this

    // The factor for the current screen.
    float ComputeScaleFactor() const;
    // Writes it to the canvas of this object.
    void Handle();

    void OnEnable() override { Handle(); }
};

} // namespace engine
