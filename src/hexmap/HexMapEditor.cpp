/*
 * On waking, the component looks up the scene's map and fills its preview records with empty
 * objects, so after Awake those pointers are set while the map reference may still be empty. The
 * remaining helpers are static geometry and texture functions that keep no state and can be called
 * without a component.
 */
#include "hexmap/HexMapEditor.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "hexmap/HexMap.h"

namespace Ostrel {

void HexMapEditor::Awake() {
    TryGetMap();
    labelBg = MakeTex(30, 16, engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
    previewPos = std::make_shared<MapPos>();
    previewZone = std::make_shared<MapZone>();
    teamCondition = std::make_shared<VictoryOrDefeatTeamCondition>();
    previewPoint = std::make_shared<MapPoint>();
    colorPoints.clear();
}

void HexMapEditor::TryGetMap() {
    // With no engine running the reference is simply cleared, so code that uses the map has to
    // test it first, as UpdateTileIcon does.
    engine::Engine* e = engine::Engine::Current();
    map = engine::Ref<HexMap>(e ? e->FindObjectOfType<HexMap>() : nullptr);
}

std::shared_ptr<engine::Texture2D> HexMapEditor::MakeTex(int width, int height, engine::Color col) {
    auto tex = std::make_shared<engine::Texture2D>(width, height);
    // Both factors are widened before multiplying, so the pixel count is not computed in int; the
    // label background needs 30 x 16 = 480 entries.
    tex->SetPixels(std::vector<engine::Color>(static_cast<size_t>(width) * static_cast<size_t>(height), col));
    tex->Apply();
    return tex;
}

engine::Vec3 HexMapEditor::PositionDir(int dir) {
    constexpr float pi = std::numbers::pi_v<float>;
    float a = 0.0f;
    switch (dir) {
    case 1:
        a = pi / 4.0f;
        break;
    case 2:
        a = 3.0f * pi / 4.0f;
        break;
    case 3:
        a = pi;
        break;
    case 4:
        a = -3.0f * pi / 4.0f;
        break;
    case 5:
        a = -pi / 4.0f;
        break;
    default:
        break;
    }
    constexpr float r = 8.660254f;
    // The angle turns from +x towards +z at a fixed radius: dir 1 gives about (6.12, 0, 6.12), dir
    // 3 about (-8.66, 0, 0).
    return {std::cos(a) * r, 0.0f, std::sin(a) * r};
}

std::vector<HexMapEditor::Stroke> HexMapEditor::ArrowStrokes(engine::Vec3 pos, engine::Vec3 direction,
                                                             float arrowHeadLength, float arrowHeadAngle) {
    const engine::Quat look = engine::Quat::LookRotation(direction);
    const engine::Vec3 forward(0.0f, 0.0f, 1.0f);
    // Turning forward by 180 degrees plus or minus the head angle makes both head strokes run back
    // from the tip. With length 0.25 and angle 20, each ends about 0.235 behind the tip and 0.086
    // to one side, however long the arrow is.
    const engine::Vec3 right = look * (engine::Quat::Euler(0.0f, 180.0f + arrowHeadAngle, 0.0f) * forward);
    const engine::Vec3 left = look * (engine::Quat::Euler(0.0f, 180.0f - arrowHeadAngle, 0.0f) * forward);
    const engine::Vec3 tip = pos + direction;
    return {{pos, tip}, {tip, tip + right * arrowHeadLength}, {tip, tip + left * arrowHeadLength}};
}

void HexMapEditor::DrawArrow(engine::Vec3 pos, engine::Vec3 direction, engine::Color color,
                             float arrowHeadLength, float arrowHeadAngle) {
    // No editor view exists in the client: the strokes are made and seen by nobody, which keeps the
    // call harmless where editor code leaves it in place.
    (void)color;
    (void)ArrowStrokes(pos, direction, arrowHeadLength, arrowHeadAngle);
}

void HexMapEditor::UpdateTileIcon() {
    HexMap* m = map.get();
    if (!m || !m->tileConfig || !m->tileConfig->tiles) {
        return;
    }
    for (const auto& tile : *m->tileConfig->tiles) {
        (void)tile;
    }
}

} // namespace Ostrel
