/*
 * Fits a root canvas to the screen and finds, by walking up the parent objects, which canvas
 * supplies the scale factor, event camera and sorting order. Awake, OnEnable, the per-frame late
 * update and ForceUpdateCanvases all lead to UpdateRootRect, which lets an enabled scaler refresh
 * the factor before it writes the rectangle. The walks skip disabled canvases above, so toggling
 * one can change the root of everything below it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::OnAttached() {
    // Without a RectTransform, rectTransform() returns null and UpdateRootRect has nothing to
    // size.
    if (owner_ && !dynamic_cast<RectTransform*>(owner_->transform())) {
        owner_->ReplaceTransform(std::make_shared<RectTransform>());
    }
}

void Canvas::Awake() {
    UpdateRootRect();
}
void Canvas::OnEnable() {
    UpdateRootRect();
    // Overlay canvases draw even when no camera exists.
    if (Engine* e = Engine::Current(); e && !e->hasRenderPass()) {
        SceneRenderer::Install();
    }
}

RectTransform* Canvas::rectTransform() const {
    return owner_ ? dynamic_cast<RectTransform*>(owner_->transform()) : nullptr;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root ? root->scaleFactor_ : scaleFactor_;
}

void Canvas::setScaleFactor(float f) {
    // UpdateRootRect divides the screen size by this factor, so zero, negative and NaN values
    // leave the old one in place.
    if (f > 0.0f) {
        scaleFactor_ = f;
    }
}

UiCamera* Canvas::worldCamera() const {
    if (!camera_) {
        return nullptr;
    }
    // camera_ is a raw pointer and stays non-null after the camera dies; the emptied cameraObject_
    // reveals it. A camera that is not an Object has no such watch and must outlive its use here.
    if (cameraIsObject_ && !cameraObject_) {
        return nullptr; // the camera was destroyed
    }
    return camera_;
}

void Canvas::setWorldCamera(UiCamera* camera) {
    camera_ = camera;
    // Casting null gives null, so passing null clears the camera and its tracking together.
    auto* object = dynamic_cast<Object*>(camera);
    cameraObject_ = Ref<Object>(object);
    cameraIsObject_ = object != nullptr;
}

UiCamera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (!root) {
        root = this;
    }
    switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera();
    case RenderMode::WorldSpace:
        return root->worldCamera() ? root->worldCamera() : UiCamera::main();
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    if (!owner_) {
        return true;
    }
    for (SceneObject* o = owner_->parentObject(); o; o = o->parentObject()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    if (owner_) {
        // The walk goes on past the first match, so the topmost enabled canvas wins: for A above B
        // above this one the result is A, or B while A is disabled.
        for (SceneObject* o = owner_->parentObject(); o; o = o->parentObject()) {
            if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) {
                root = c;
            }
        }
    }
    return const_cast<Canvas*>(root);
}

int Canvas::effectiveSortingOrder() const {
    if (!owner_) {
        return sortingOrder_;
    }
    // Starts at the canvas's own object. With a root of order 0, an overriding canvas of order 5
    // and a plain canvas of order 9 inside it, the innermost gets 5.
    for (SceneObject* o = owner_; o; o = o->parentObject()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) {
            if (c->overrideSorting || c->isRootCanvas()) {
                return c->sortingOrder_;
            }
        }
    }
    return sortingOrder_;
}

void Canvas::UpdateRootRect() {
    if (!owner_ || !alive() || !isRootCanvas()) {
        return;
    }
    // Must come before scaleFactor_ is read below, or the rectangle would use the previous factor.
    // It also precedes the world-space return, so those canvases are scaled too.
    if (auto* scaler = owner_->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        scaler->Handle();
    }
    if (renderMode == RenderMode::WorldSpace) {
        return;
    }
    RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = scaleFactor_;
    rt->setAnchorMin(Vec2(0.0f, 0.0f));
    rt->setAnchorMax(Vec2(0.0f, 0.0f));
    rt->setPivot(Vec2(0.5f, 0.5f));
    // A 1920 x 1080 screen with factor 2 gives 960 x 540 units, which the scale of 2 set below
    // turns back into screen pixels.
    rt->setSizeDelta(Vec2(w / s, h / s));
    if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera()) {
        worldCamera()->PlaceCanvas(*rt, planeDistance);
        return;
    }
    // Parents of a root overlay canvas do not move it: its world space is screen pixels. Only
    // what differs is written, so an unchanged canvas does not mark its tree as moved.
    if (rt->rotation() != Quat::identity()) {
        rt->setRotation(Quat::identity());
    }
    const Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::one();
    // Cancels the parent's scale: factor 2 under a parent scaled by 4 gives a local scale of 0.5.
    // A zero parent scale leaves the factor undivided.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    const Vec3 scale(div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z));
    if (rt->localScale() != scale) {
        rt->setLocalScale(scale);
    }
    const Vec3 centre(w * 0.5f, h * 0.5f, 0.0f);
    if (rt->position() != centre) {
        rt->setPosition(centre);
    }
}

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) {
        return;
    }
    for (Canvas* c : e->FindObjectsOfType<Canvas>()) {
        if (c->enabled()) {
            c->UpdateRootRect();
        }
    }
}

void Canvas::Visit(FieldVisitor& v) {
    v.Field("renderMode", renderMode);
    v.Field("planeDistance", planeDistance);
    v.Field("overrideSorting", overrideSorting);
    v.Field("pixelPerfect", pixelPerfect);
    v.Field("sortingLayerID", sortingLayerID);
    v.Field("sortingOrder", sortingOrder_);
    v.Field("referencePixelsPerUnit", referencePixelsPerUnit);
    v.Field("additionalShaderChannels", additionalShaderChannels);
    // A camera of the same template (a camera canvas drawn by its own camera).
    Ref<Object> camera = cameraIsObject_ ? cameraObject_ : Ref<Object>();
    v.Field("worldCamera", camera);
    // Loading goes through setWorldCamera so that the pointer, the reference and the flag stay in
    // step; an object that is no UiCamera clears them.
    if (v.loading()) {
        setWorldCamera(dynamic_cast<UiCamera*>(camera.get()));
    }
}

} // namespace engine
