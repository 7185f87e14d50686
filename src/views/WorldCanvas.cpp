/*
 * Awake moves the panel from its anchor to the shared canvas, and LateUpdate then watches the
 * anchor and the main camera and calls Place when one of them has changed. The canvas, the last
 * screen size and the ratio are static, so all panels use one set. Wrap builds an anchor in code,
 * while Show and Hide move the panel between canvas and anchor.
 */
#include "views/WorldCanvas.h"

#include <stdexcept>

#include "content/AppConst.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"

using engine::Camera;
using engine::SceneObject;
using engine::Vec3;

engine::Ref<SceneObject> WorldCanvas::worldCanvas;
int WorldCanvas::screenWidth = 0;
int WorldCanvas::screenHeight = 0;
float WorldCanvas::resolutionRatio = 0.0f;

namespace {
// Registered during static initialisation. The statics outlive an engine, so a reset clears them
// and the next Awake looks up the canvas afresh.
const bool kResetHook = [] {
    engine::Engine::AddResetHook([] {
        WorldCanvas::worldCanvas = nullptr;
        WorldCanvas::screenWidth = 0;
        WorldCanvas::screenHeight = 0;
        WorldCanvas::resolutionRatio = 0.0f;
    });
    return true;
}();
} // namespace

void WorldCanvas::Visit(engine::FieldVisitor& v) {
    v.Field("dontAdjustScale", dontAdjustScale);
    v.Field("adjustRotation", adjustRotation);
    v.Field("offset", offset);
}

// Without a main camera the old ratio stays. An unchanged size returns early, which makes the call
// in every LateUpdate cheap.
void WorldCanvas::ComputeRatio() {
    Camera* cam = Camera::main();
    if (!cam) {
        return;
    }
    const int w = cam->pixelWidth();
    const int h = cam->pixelHeight();
    if (w == screenWidth && h == screenHeight) {
        return;
    }
    screenWidth = w;
    screenHeight = h;
    const float W = Brimwork::AppConst::ResolutionWidth;
    const float H = Brimwork::AppConst::ResolutionHeight;
    // A screen wider than the design is scaled by height, others by width. If the design were 1000
    // by 500, a 2000 by 800 screen (2.5 against 2) would give 500 / 800 = 0.625.
    if (static_cast<float>(screenWidth) / static_cast<float>(screenHeight) > W / H) {
        resolutionRatio = H / static_cast<float>(screenHeight);
    } else {
        resolutionRatio = W / static_cast<float>(screenWidth);
    }
}

void WorldCanvas::Awake() {
    if (!worldCanvas) {
        worldCanvas = SceneObject::Find("WorldCanvas");
        if (!worldCanvas) {
            throw std::runtime_error("WorldCanvas: no scene object \"WorldCanvas\" to show panels on");
        }
        ComputeRatio();
    }
    engine::Transform* t = transform();
    if (t->childCount() == 0) {
        throw std::runtime_error("WorldCanvas: the anchor \"" + sceneObject()->name() + "\" has no panel");
    }
    // The panel is remembered before it leaves the anchor, because afterwards child 0 no longer
    // leads to it.
    ui = t->GetChild(0)->sceneObject();
    ui->transform()->SetParent(worldCanvas->transform(), false);
    if (Camera* cam = Camera::main()) {
        Place(*cam);
    }
}

// Pixels times the ratio give canvas units, and the offset is added unscaled: x = 800 at ratio
// 0.625 with offset 10 lands at 510. Does nothing once the panel is gone.
void WorldCanvas::Place(const Camera& cam) {
    SceneObject* panel = ui.get();
    if (!panel) {
        return;
    }
    const Vec3 s = cam.WorldToScreenPoint(transform()->position());
    panel->transform()->setLocalPosition(
        Vec3(s.x * resolutionRatio + offset.x, s.y * resolutionRatio + offset.y, 0.0f));
    // Uses the stored cameraRotation, not cam's, so LateUpdate must update it before calling here.
    if (adjustRotation) {
        panel->transform()->setLocalRotation(engine::Quat::Euler(0.0f, 0.0f, cameraRotation.EulerAngles().y));
    }
    ++placements_;
}

void WorldCanvas::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam) {
        return;
    }
    ComputeRatio();
    bool place = false;
    const Vec3 anchor = transform()->position();
    const Vec3 camPos = cam->transform()->position();
    if (!(anchor == currentPosition)) {
        currentPosition = anchor;
        // When the anchor and camera move in the same frame, only the anchor's position is stored;
        // the camera's difference is seen next frame and causes one more placement.
        place = true;
    } else if (!(camPos == cameraPosition)) {
        cameraPosition = camPos;
        place = true;
    }
    const engine::Quat camRot = cam->transform()->rotation();
    // cameraRotation starts as four zeros, which is no real rotation, so the first check with
    // adjustRotation on always places the panel.
    if (adjustRotation && !(camRot == cameraRotation)) {
        cameraRotation = camRot;
        place = true;
    }
    if (place) {
        Place(*cam);
    }
}

// A shown panel hangs under the canvas and would not be destroyed along with the anchor.
void WorldCanvas::OnDestroy() {
    if (SceneObject* panel = ui.get()) {
        engine::Engine::Destroy(panel);
    }
}

SceneObject* WorldCanvas::Wrap(SceneObject* panel, Vec3 position, engine::Transform* parent, bool adjustRotation) {
    if (engine::IsNull(panel)) {
        throw std::runtime_error("WorldCanvas.Wrap: no panel");
    }
    SceneObject* anchor = SceneObject::Create(panel->name() + "Wrap");
    anchor->transform()->setPosition(position);
    if (parent && parent->alive()) {
        anchor->transform()->SetParent(parent, true);
    }
    // The panel must be child 0 before the component is added, since Awake throws on an anchor
    // without children.
    panel->transform()->SetParent(anchor->transform(), false);
    WorldCanvas* wc = anchor->AddComponent<WorldCanvas>();
    wc->adjustRotation = adjustRotation;
    return anchor;
}

// Only changes the parent; the position is left to LateUpdate. A null anchor, or one without a
// component or panel, is ignored.
void WorldCanvas::Show(SceneObject* anchor) {
    if (engine::IsNull(anchor)) {
        return;
    }
    WorldCanvas* wc = anchor->GetComponent<WorldCanvas>();
    if (!wc || !wc->ui || !worldCanvas) {
        return;
    }
    wc->ui->transform()->SetParent(worldCanvas->transform(), false);
}

// Puts the panel back under its anchor, so it is no longer part of the canvas; ui still points to
// it, which lets Show bring it back.
void WorldCanvas::Hide(SceneObject* anchor) {
    if (engine::IsNull(anchor)) {
        return;
    }
    WorldCanvas* wc = anchor->GetComponent<WorldCanvas>();
    if (!wc || !wc->ui) {
        return;
    }
    wc->ui->transform()->SetParent(anchor->transform(), false);
}
