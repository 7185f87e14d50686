#pragma once
// A UI canvas: the root of a tree of UI elements, or a nested canvas inside another one.
//
// A root screen-space-overlay canvas covers the screen: its rectangle is the screen size divided by
// the scale factor, centred on the screen, scaled by the scale factor, so its world space is screen
// pixels. Camera and world-space canvases are seen through a UiCamera. Nested canvases draw with
// their root unless they override the sorting; a higher sorting order draws later (on top) and
// takes ray casts first.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiCamera.h"

namespace engine {

class FieldVisitor;

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Extra vertex streams a canvas passes to its shaders (flags).
enum AdditionalCanvasShaderChannels {
    kShaderChannelNone = 0,
    kShaderChannelTexCoord1 = 1,
    kShaderChannelTexCoord2 = 2,
    kShaderChannelTexCoord3 = 4,
    kShaderChannelNormal = 8,
    kShaderChannelTangent = 16,
};

class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;
    std::string typeName() const override { return "Canvas"; }
    // Stored fields (templates and scenes).
    void Visit(FieldVisitor& v);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    int sortingLayerID = 0;
    float referencePixelsPerUnit = 100.0f;
    int additionalShaderChannels = kShaderChannelNone;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // A root canvas's own factor (set by a canvas scaler); nested canvases use their root's.
    float scaleFactor() const;
    void setScaleFactor(float f);

    UiCamera* worldCamera() const;
    void setWorldCamera(UiCamera* camera);
    // The camera that sees this canvas for events: none for overlays (and for camera canvases
    // without a camera), the world camera or else the main camera for world-space canvases.
    UiCamera* eventCamera() const;

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // The sorting order that decides drawing and ray cast order: the nearest overriding canvas's
    // (or the root's) order.
    int effectiveSortingOrder() const;

    // Fits a root overlay canvas to the screen (done when enabled and before every ray cast).
    void UpdateRootRect();
    // Brings every canvas and its scaler up to date.
    static void ForceUpdateCanvases();

    void OnAttached() override;
    void Awake() override;
    void OnEnable() override;
    // Keeps a root canvas fitted to the screen when the screen size changes.
    void LateUpdate() override { UpdateRootRect(); }

private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    UiCamera* camera_ = nullptr;
    Ref<Object> cameraObject_; // set when the camera is an engine object, to notice its destruction
    bool cameraIsObject_ = false;
};

} // namespace engine
