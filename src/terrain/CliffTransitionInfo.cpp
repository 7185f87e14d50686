/*
 * Classifies cells into cliff classes and turns six classes into the text key under which a piece
 * is stored and looked up.
 */
#include "terrain/CliffTransitionInfo.h"

#include "hexmap/HexGrid.h"

namespace Ostrel {

CliffType CliffTransitionInfo::DirToCliffType(const HexGrid* grid) {
    if (!grid) {
        return CliffType::Plane;
    }
    // Water is tested before elevation, so a raised water cell still counts as Ocean.
    if (const auto t = grid->tile(); t && t->isWater) {
        return CliffType::Ocean;
    }
    switch (grid->elevation()) {
    case 0:
        return CliffType::Plane;
    case 1:
        return CliffType::Elevation;
    case 2:
        return CliffType::Elevation2;
    // Elevations below 0 or above 2 have no class of their own.
    default:
        return CliffType::All;
    }
}

std::string CliffTransitionInfo::GetKey(CliffType nw, CliffType ne, CliffType s, CliffType n, CliffType se,
                                        CliffType sw) {
    // Each class becomes one character, giving keys such as "100-010": NW, NE, S, then N, SE, SW.
    // Changing this order or the enum values invalidates stored tables.
    const auto d = [](CliffType c) { return static_cast<char>('0' + static_cast<int>(c)); };
    return std::string{d(nw), d(ne), d(s), '-', d(n), d(se), d(sw)};
}

// Compares the same nine fields that Visit handles; a new field belongs in both.
bool CliffTransitionInfo::operator==(const CliffTransitionInfo& o) const {
    return prefab == o.prefab && rotation == o.rotation && name == o.name && NE == o.NE && NW == o.NW &&
           S == o.S && Corner_N == o.Corner_N && Corner_SW == o.Corner_SW && Corner_SE == o.Corner_SE;
}

void CliffTransitionInfo::Visit(engine::FieldVisitor& v) {
    v.Field("prefab", prefab);
    v.Field("rotation", rotation);
    v.Field("name", name);
    v.Field("NE", NE);
    v.Field("NW", NW);
    v.Field("S", S);
    v.Field("Corner_N", Corner_N);
    v.Field("Corner_SW", Corner_SW);
    v.Field("Corner_SE", Corner_SE);
}

} // namespace Ostrel
