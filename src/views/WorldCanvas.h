#pragma once
// Keeps an interface panel on screen over a point of the world. The anchor object carries this
// component and, as child 0, the panel; while shown, the panel lives under the shared canvas object
// "WorldCanvas" (origin at the screen's lower-left corner, in interface units of the design
// resolution) and is placed from the anchor's screen point. Panels are placed only when the
// anchor, the camera or (with adjustRotation) the camera's turn changed.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class FieldVisitor;
} // namespace engine

class WorldCanvas : public engine::Behaviour {
public:
    std::string typeName() const override { return "WorldCanvas"; }
    void Visit(engine::FieldVisitor& v);

    // The shared canvas and the ratio, shared by every panel.
    static engine::Ref<engine::SceneObject> worldCanvas;
    static int screenWidth;
    static int screenHeight;
    static float resolutionRatio;

    bool dontAdjustScale = false;
    bool adjustRotation = false;
    engine::Ref<engine::SceneObject> ui;
    engine::Vec3 currentPosition;
    engine::Vec3 cameraPosition;
    engine::Quat cameraRotation{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec2 offset;

    // A new anchor "<panel>Wrap" at world `position` (under `parent` when given, keeping that
    // position) holding `panel`, shown and placed.
    static engine::SceneObject* Wrap(engine::SceneObject* panel, engine::Vec3 position, engine::Transform* parent,
                                     bool adjustRotation = false);
    static void Show(engine::SceneObject* anchor);
    static void Hide(engine::SceneObject* anchor);

    // Recomputes the ratio when the main camera's pixel size changed.
    static void ComputeRatio();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // How often this panel was placed (a count for tests and diagnostics).
    int placements() const { return placements_; }

private:
    void Place(const engine::Camera& cam);
    int placements_ = 0;
};
