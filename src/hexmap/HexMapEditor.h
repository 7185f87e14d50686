#pragma once
// The map editor's scene component, as far as the client carries it: the map it edits, the label
// background, the empty scenario records its previews fill, and the arrow and facing helpers of its
// gizmos. Its debug arrows are seen only in the editor's views; at run time they draw nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPos.h"
#include "hexmap/MapZone.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"

namespace Ostrel {

class HexMap;

class HexMapEditor : public engine::Behaviour {
public:
    // One drawn stroke of an arrow.
    struct Stroke {
        engine::Vec3 start;
        engine::Vec3 end;
    };

    std::string typeName() const override { return "Ostrel.HexMapEditor"; }

    engine::Ref<HexMap> map;
    std::shared_ptr<engine::Texture2D> labelBg;
    std::shared_ptr<MapPos> previewPos;
    std::shared_ptr<MapZone> previewZone;
    std::shared_ptr<MapPoint> previewPoint;
    std::shared_ptr<VictoryOrDefeatTeamCondition> teamCondition;
    std::vector<bool> colorPoints;

    // Finds the map in the scene (none: `map` stays empty).
    void TryGetMap();
    static std::shared_ptr<engine::Texture2D> MakeTex(int width, int height, engine::Color col);
    // The offset of a formation position's facing: dir 0 to 5 point E, NE, NW, W, SW and SE; any
    // other value points E.
    static engine::Vec3 PositionDir(int dir);
    // The ray and the two head strokes DrawArrow draws, in that order.
    static std::vector<Stroke> ArrowStrokes(engine::Vec3 pos, engine::Vec3 direction, float arrowHeadLength,
                                            float arrowHeadAngle);
    static void DrawArrow(engine::Vec3 pos, engine::Vec3 direction, engine::Color color,
                          float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    // Walks the catalogue's tiles; the icons themselves live in the editor.
    void UpdateTileIcon();

    void Awake() override;
};

} // namespace Ostrel
