/*
 * Builds the minimap panel in memory as one object tree and hands back its root. A camera and a
 * canvas hang side by side under that root, and the canvas renders through the camera. The frame
 * and the map image inside it are placed by a shared helper that measures from the lower-left
 * corner. One layer number ties it together: the objects carry it and the camera draws nothing
 * else.
 */
#include "MinimapPanel.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "views/MinimapDrag.h"

using namespace engine;

namespace {

constexpr int kUiLayer = 5;
constexpr float kSide = 256.0f;

// Anchored and pivoted at the parent's lower-left corner, so offsetMin is the position.
SceneObject* LowerLeft(const char* name, Transform* parent, Vec2 size, Vec2 position) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
    // The layer is set on each object by hand; one left on another layer would be missed by the
    // panel camera's mask.
    o->setLayer(kUiLayer);
    o->transform()->SetParent(parent, false);
    auto* rt = static_cast<RectTransform*>(o->transform());
    rt->setAnchorMin(Vec2(0, 0));
    rt->setAnchorMax(Vec2(0, 0));
    rt->setPivot(Vec2(0, 0));
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    return o;
}

} // namespace

SceneObject* MakeMinimapPanel() {
    SceneObject* panel = SceneObject::Create("MinimapPanel");
    panel->setLayer(kUiLayer);

    // Drawn after the board's cameras, over their picture, and sees nothing but the interface.
    SceneObject* camObject = SceneObject::Create("UICamera");
    camObject->setTag("UICamera");
    camObject->setLayer(kUiLayer);
    camObject->transform()->SetParent(panel->transform(), false);
    auto* cam = camObject->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::Depth);
    // The mask has one bit per layer, so layer 5 becomes 1 << 5 = 32.
    cam->setCullingMask(1 << kUiLayer);
    cam->setDepth(10);

    SceneObject* canvasObject = SceneObject::CreateWith<RectTransform>("Canvas");
    canvasObject->setLayer(kUiLayer);
    canvasObject->transform()->SetParent(panel->transform(), false);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 100.0f;
    canvas->setWorldCamera(cam);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vec2(1280, 720);
    canvasObject->AddComponent<GraphicRaycaster>();

    // In the 1280 x 720 reference space the frame runs from 10 to 266 on both axes.
    SceneObject* frame = LowerLeft("Minimap", canvasObject->transform(), Vec2(kSide, kSide), Vec2(10, 10));
    frame->AddComponent<Image>();
    // Same size as the frame and no offset, so the map covers it exactly.
    SceneObject* map = LowerLeft("MinimapImage", frame->transform(), Vec2(kSide, kSide), Vec2(0, 0));
    map->AddComponent<RawImage>();
    map->AddComponent<MinimapDrag>();
    return panel;
}
