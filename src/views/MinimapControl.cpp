/*
 * Projects the board camera's view onto the minimap and outlines it there. Init must run first: it
 * finds the cameras, fixes the ground plane and gives the minimap camera its render texture.
 * LateUpdate then casts rays through the screen corners onto that plane and stores the frame's
 * corners in viewport units, which OnPostRender draws as lines. OnDestroy lets the texture go.
 */
#include "views/MinimapControl.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexMap.h"
#include "views/MinimapSize.h"

using engine::Vec3;

void MinimapControl::Init(engine::Vec2 size) {
    engine::Camera* own = GetComponent<engine::Camera>();
    if (!own) {
        throw std::runtime_error("MinimapControl: \"" + sceneObject()->name() + "\" has no camera");
    }
    auto* map = engine::Engine::Get().FindObjectOfType<Ostrel::HexMap>();
    auto* box = map ? map->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) {
        throw std::runtime_error("MinimapControl: no map with a box collider in the scene");
    }
    // Both sizes are converted before any field is set, so a bad size throws and leaves the
    // component as it was.
    const int w = minimap::Whole(size.x, "the minimap width");
    const int h = minimap::Whole(size.y, "the minimap height");

    mainCamera = engine::Engine::Get().FindObjectOfType<Ostrel::HexCameraBase>();
    playerCamera = mainCamera ? mainCamera->GetCamera() : nullptr;
    minimapCamera = own;
    // A level plane at the height of the collider box's centre, taken in world space once; later
    // moves of the map do not shift it.
    floorCollider = engine::Plane(Vec3::up(), box->transform()->TransformPoint(box->center()));
    points.clear();
    points.reserve(5);
    lineWidth = 1;
    lineMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Lines/Colored Blended"));
    lineMaterial->setName("MinimapFrame");
    auto rt = std::make_shared<engine::RenderTexture>(w, h, 24, engine::RenderTextureFormat::ARGB32);
    rt->setName("Minimap");
    own->setTargetTexture(std::move(rt));
}

void MinimapControl::LateUpdate() {
    engine::Camera* player = playerCamera.get();
    engine::Camera* mini = minimapCamera.get();
    if (!player || !mini) {
        return;
    }
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    // Screen corners and what each stands for when its ray misses the ground (above the horizon).
    const Vec3 screen[4] = {Vec3(0, 0, 0), Vec3(sw, 0, 0), Vec3(0, sh, 0), Vec3(sw, sh, 0)};
    // If both upper rays miss, the entries (0, 1) and (1, 1) stay, so the frame reaches the
    // minimap's top edge and spans its full width.
    Vec3 corner[4] = {Vec3(0, 0, -1), Vec3(1, 0, -1), Vec3(0, 1, -1), Vec3(1, 1, -1)};
    for (int i = 0; i < 4; ++i) {
        const engine::Ray ray = player->ScreenPointToRay(screen[i]);
        float enter = 0.0f;
        if (floorCollider.Raycast(ray, enter)) {
            corner[i] = mini->WorldToViewportPoint(ray.GetPoint(enter));
        }
    }
    // The ground seen by a tilted or turned camera is not an upright rectangle, so the frame is
    // the box around its four corners: x values 0.3, 0.6, 0.2 and 0.7 give sides at 0.2 and 0.7.
    float minX = corner[0].x, maxX = corner[0].x, minY = corner[0].y, maxY = corner[0].y;
    for (const Vec3& c : corner) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Keeps the frame inside the viewport when the view runs past the map: -0.2 becomes 0.001 and
    // 1.3 becomes 1.
    const auto at = [](float x, float y) {
        return Vec3(engine::Maths::Clamp(x, 0.001f, 1.0f), engine::Maths::Clamp(y, 0.001f, 1.0f), -1.0f);
    };
    topLeftPosition = at(minX, maxY);
    topRightPosition = at(maxX, maxY);
    bottomLeftPosition = at(minX, minY);
    bottomRightPosition = at(maxX, minY);
    points.clear();
    points.insert(points.end(),
                  {topLeftPosition, topRightPosition, bottomRightPosition, bottomLeftPosition, topLeftPosition});
}

void MinimapControl::OnPostRender() {
    if (!lineMaterial) {
        return;
    }
    using engine::ImmediateDraw;
    ImmediateDraw::SetPass(lineMaterial.get(), 0);
    ImmediateDraw::PushMatrix();
    // The orthographic unit square lets the viewport positions serve directly as vertices.
    ImmediateDraw::LoadOrtho();
    ImmediateDraw::Color(engine::Color::white());
    lineMaterial->setColor(engine::Color::white());
    ImmediateDraw::Begin(engine::ImmediateMode::Lines);
    const Vec3 path[5] = {topLeftPosition, topRightPosition, bottomRightPosition, bottomLeftPosition,
                          topLeftPosition};
    // Line mode takes vertices in pairs, so each side sends both its ends, eight vertices in all.
    for (int i = 0; i < 4; ++i) {
        ImmediateDraw::Vertex(path[i]);
        ImmediateDraw::Vertex(path[i + 1]);
    }
    ImmediateDraw::End();
    ImmediateDraw::PopMatrix();
}

void MinimapControl::OnDestroy() {
    engine::Camera* cam = minimapCamera.get();
    if (!cam) {
        return;
    }
    // The camera's target is the only hold this class keeps on the texture, so it is released
    // before the target is cleared.
    if (auto rt = cam->targetTexture()) {
        rt->Release();
    }
    cam->setTargetTexture(nullptr);
}
