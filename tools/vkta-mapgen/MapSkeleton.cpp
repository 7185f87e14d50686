#include "MapSkeleton.h"

#include <stdexcept>

#include "AddRegistered.h"
#include "PieceMeshes.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/ComponentTypes.h"
#include "views/Upscaling.h"

namespace mapgen {
namespace {

using engine::SceneObject;
using engine::Vec3;

SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}


// Strips are 60 long on their local z and one cell-width deep; corners are squares.
constexpr float kStripLength = 60.0f;
constexpr float kFrameDepth = 10.0f;
// The layer of the buildings' minimap marks: seen by the minimap camera alone.
constexpr int kMinimapMarkLayer = 8;

} // namespace

SceneObject* MakeMapSkeleton(const FrameMaterials& materials) {
    SceneObject* root = SceneObject::Create("HexMap");
    root->AddComponent<engine::BoxCollider>();
    for (const char* layer : {"HexCoordLayer", "HexMeshLayer", "HexWaterLayer", "HexObjectLayer", "HexDecorLayer"}) {
        Child(root, layer);
    }
    SceneObject* mini = Child(root, "MinimapCamera");
    mini->setTag("Minimap");
    mini->transform()->setLocalPosition(Vec3(0.0f, 100.0f, 0.0f));
    mini->transform()->setLocalRotation(engine::Quat::Euler(90.0f, 0.0f, 0.0f));
    auto* miniCam = mini->AddComponent<engine::Camera>();
    miniCam->setOrthographic(true);
    // The minimap texture holds only the marks, over the map's still picture.
    miniCam->setClearFlags(engine::CameraClearFlags::SolidColor);
    miniCam->setBackgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    miniCam->setCullingMask(1 << kMinimapMarkLayer);
    AddRegistered(mini, "FixedMinimapRotation");

    AddRegistered(Child(root, "HexMapConfig"), "Ostrel.HexMapConfig");
    for (const char* layer : {"HexGrids", "HexChunks", "HexTerrainChunks"}) {
        Child(root, layer);
    }

    SceneObject* frame = Child(root, "Frame");
    struct Part {
        const char* name;
        bool strip;
        std::shared_ptr<engine::Material> material;
    };
    const Part parts[] = {
        {"L", true, materials.lr},        {"R", true, materials.lr},       {"T", true, materials.tb},
        {"B", true, materials.tb},        {"LT", false, materials.corner}, {"RT", false, materials.corner},
        {"RB", false, materials.corner}, {"LB", false, materials.corner},
    };
    for (const Part& p : parts) {
        SceneObject* part = Child(frame, p.name);
        SceneObject* quad = Child(part, "Quad");
        quad->AddComponent<engine::MeshFilter>()->setSharedMesh(
            QuadMesh(std::string("Frame") + p.name, kFrameDepth, p.strip ? kStripLength : kFrameDepth));
        quad->AddComponent<engine::MeshRenderer>()->setSharedMaterial(p.material);
    }

    // Rig -> swivel -> stick -> camera, each the first child of the one before.
    SceneObject* rig = Child(root, "HexCamera");
    SceneObject* swivel = Child(rig, "Swivel");
    SceneObject* stick = Child(swivel, "Stick");
    SceneObject* eye = Child(stick, "Camera");
    eye->setTag("MainCamera");
    eye->AddComponent<engine::Camera>()->setCullingMask(~(1 << kMinimapMarkLayer));
    AddRegistered(rig, "Ostrel.HexCamera");
    // The rig adds its upscaling when it is created, for the screen it runs on; a stored map holds
    // none, so the loaded rig adds its own. Not started yet, it has made nothing to release.
    if (auto* upscaling = eye->GetComponent<Ostrel::Upscaling>()) {
        engine::Engine::DestroyImmediate(upscaling);
    }

    // The sun over the board, from the upper left as players expect; the map softens its shadows
    // when it starts.
    SceneObject* sun = Child(root, "Directional Light");
    sun->transform()->setLocalRotation(engine::Quat::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->setType(engine::LightType::Directional);
    light->setColor(engine::Color(1.0f, 0.96f, 0.88f, 1.0f));
    light->setIntensity(1.0f);

    AddRegistered(root, "Ostrel.HexMap");
    return root;
}

} // namespace mapgen
