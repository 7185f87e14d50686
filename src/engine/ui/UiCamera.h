#pragma once
// What the UI needs of a camera: screen/world conversions for canvases rendered by a camera
// (screen-space-camera and world-space canvases). The rendering module's camera implements it;
// tests may implement it directly. Overlay canvases need no camera.
#include <functional>

#include "engine/math/Math.h"

namespace engine {

class RectTransform;

class UiCamera {
public:
    virtual ~UiCamera() = default;
    // Screen point in pixels (x, y) with the distance from the camera in z.
    virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
    virtual Ray ScreenPointToRay(const Vec2& screen) const = 0;
    // The world point at screen (x, y) and distance z from the camera. The default walks z along
    // the point's ray, which is exact for orthographic cameras; the rendering module's camera
    // measures z along its view axis.
    virtual Vec3 ScreenToWorldPoint(Vec3 screen) const {
        return ScreenPointToRay(Vec2(screen.x, screen.y)).GetPoint(screen.z);
    }
    // Cameras drawn later (higher depth) take ray casts first.
    virtual float depth() const { return 0.0f; }
    // Puts a screen-space-camera canvas (already sized to the screen in canvas units) in front of
    // the camera at that distance, filling the view. The default leaves it where it is.
    virtual void PlaceCanvas(RectTransform& /*canvasRect*/, float /*planeDistance*/) const {}

    // The camera used for world-space canvases without their own camera (the main camera); set by
    // the rendering module. Empty until then.
    static void SetMainProvider(std::function<UiCamera*()> provider);
    static UiCamera* main();
};

} // namespace engine
