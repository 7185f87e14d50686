#pragma once
// A world-map rig made in code: root > swivel > stick > camera object, each child 0 of the one
// before.
#include "views/WorldmapCamera.h"
#include "world_fixture.h"

namespace worldtest {

class RigTest : public WorldTest {
protected:
    // The rig's component is added last, so its creation finds the levels.
    WorldmapCamera* MakeRig(bool withCamera = true) {
        using engine::SceneObject;
        root = SceneObject::Create("WorldmapCamera");
        SceneObject* swivel = SceneObject::Create("Swivel");
        swivel->transform()->SetParent(root->transform(), false);
        SceneObject* stick = SceneObject::Create("Stick");
        stick->transform()->SetParent(swivel->transform(), false);
        SceneObject* camObject = SceneObject::Create("Camera");
        camObject->transform()->SetParent(stick->transform(), false);
        if (withCamera) {
            cam = camObject->AddComponent<engine::Camera>();
        }
        rig = root->AddComponent<WorldmapCamera>();
        return rig;
    }
    // Where the camera ray through screen point s meets the ground plane y = 0.
    engine::Vec3 GroundAt(engine::Vec2 s) const {
        const engine::Ray ray = cam->ScreenPointToRay(engine::Vec3(s.x, s.y, 0.0f));
        const float t = -ray.origin.y / ray.direction.y;
        return ray.GetPoint(t);
    }
    engine::Vec3 CornerAt(float vx, float vy) const {
        const engine::Ray ray = cam->ViewportPointToRay(engine::Vec3(vx, vy, 0.0f));
        const float t = -ray.origin.y / ray.direction.y;
        return ray.GetPoint(t);
    }
    void WideBounds() {
        rig->leftBottomBound = engine::Vec3(-1000, 0, -1000);
        rig->rightTopBound = engine::Vec3(1000, 0, 1000);
    }

    engine::SceneObject* root = nullptr;
    engine::Camera* cam = nullptr;
    WorldmapCamera* rig = nullptr;
};

} // namespace worldtest
