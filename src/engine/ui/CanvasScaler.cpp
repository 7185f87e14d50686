/*
 * Computes a scale factor from the screen and the chosen mode, and Handle writes it to the Canvas
 * on the same object. Canvas::UpdateRootRect calls Handle before it sizes the rectangle.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
        // An unknown resolution falls back to the target itself, which gives a factor of 1; a
        // screen of 192 dpi against 96 gives 2.
        const float dpi = Screen::dpi() > 0.0f ? Screen::dpi() : physicalUnitDpi;
        return dpi / physicalUnitDpi;
    }
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Keeps zero sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0.0f || h <= 0.0f) {
        return 1.0f;
    }
    const float rw = w / referenceResolution.x;
    const float rh = h / referenceResolution.y;
    switch (screenMatchMode) {
    // A 1600 x 900 screen against 800 x 600 has the ratios 2 and 1.5: Expand takes 1.5 and Shrink
    // 2.
    case ScreenMatchMode::Expand:
        return Maths::Min(rw, rh);
    case ScreenMatchMode::Shrink:
        return Maths::Max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // In logarithms, doubling and halving weigh the same. Ratios of 2 and 0.5 matched at 0.5 give
    // 1, where a plain average would give 1.25.
    const float logW = std::log2(rw);
    const float logH = std::log2(rh);
    return std::pow(2.0f, Maths::Lerp(logW, logH, matchWidthOrHeight));
}

void CanvasScaler::Handle() {
    if (Canvas* c = GetComponent<Canvas>()) {
        c->setScaleFactor(ComputeScaleFactor());
        c->referencePixelsPerUnit = referencePixelsPerUnit;
    }
}

void CanvasScaler::Visit(FieldVisitor& v) {
    v.Field("uiScaleMode", uiScaleMode);
    v.Field("scaleFactor", scaleFactor);
    v.Field("referenceResolution", referenceResolution);
    v.Field("screenMatchMode", screenMatchMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("referencePixelsPerUnit", referencePixelsPerUnit);
}

} // namespace engine
