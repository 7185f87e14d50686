#pragma once
// One entry of the cliff table: the piece template, its rotation and the classes of the six cells
// around the vertex it stands on. Also the classification of a cell and the cliff key of six
// classes: NW, NE and S, "-", then N, SE and SW, one digit each (for example "322-012").
#include <string>

#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"
#include "terrain/CliffType.h"

namespace Ostrel {

class HexGrid;

class CliffTransitionInfo {
public:
    std::string prefab;
    engine::Vec3 rotation;
    std::string name;
    CliffType NE = CliffType::All;
    CliffType NW = CliffType::All;
    CliffType S = CliffType::All;
    CliffType Corner_N = CliffType::All;
    CliffType Corner_SW = CliffType::All;
    CliffType Corner_SE = CliffType::All;

    // Outside the map: Plane; water: Ocean; elevation 0, 1, 2: Plane, Elevation, Elevation2;
    // any other elevation: All.
    static CliffType DirToCliffType(const HexGrid* grid);
    static std::string GetKey(CliffType nw, CliffType ne, CliffType s, CliffType n, CliffType se, CliffType sw);
    std::string GetKey() const { return GetKey(NW, NE, S, Corner_N, Corner_SE, Corner_SW); }

    bool operator==(const CliffTransitionInfo& o) const;
    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
