#pragma once
// The scene walk: decides what each camera draws, in which order and into which target, and hands
// it to the current RenderDevice (which decides only how). Without a device the walk still runs
// every hook (before-draw, after-render), so behaviour does not depend on having pixels.
//
// A frame: the screen is cleared to opaque black; the enabled cameras on active objects render,
// those with a target texture first, then those drawing to the screen, each group by depth (lower
// first, ties in the camera registry's order); then the overlay canvases, by sorting order.
//
// A camera: its target and pixel viewport; Skybox and SolidColor clear colour and depth to the
// background colour, Depth clears depth, Nothing clears nothing. Then the active, enabled renderers
// on a layer of its culling mask whose world box is in view (a device may skip the view test):
// each one's OnWillRenderObject hooks run once, then they are drawn by render queue, opaque
// (below 2500) front to back, the rest back to front, equal distances by sorting layer and order.
// Then world-space canvases on a seen layer and the screen-space-camera canvases of this camera,
// then the after-render hooks, which draw into the same target.
#include <functional>
#include <vector>

#include "engine/math/Mat4.h"

namespace engine {

class Camera;
class Canvas;
class RenderDevice;

class SceneRenderer {
public:
    // Makes the scene walk the cameras' renderer and the engine's render pass.
    static void Install();

    // The render pass of a frame.
    static void RenderFrame();
    // One camera (what Camera::Render runs); afterRender runs the camera's after-render hooks
    // while its target is current.
    static void RenderCamera(Camera& camera, const std::function<void()>& afterRender);
    // The cameras a frame renders, in order.
    static std::vector<Camera*> FrameOrder();

    // The camera rendering now (inside its after-render hooks too), or null.
    static Camera* currentCamera();

    static constexpr int kOpaqueQueueEnd = 2500;

private:
    static void DrawCanvas(RenderDevice* device, Canvas& canvas, const Mat4& view, const Mat4& projection);
};

} // namespace engine
