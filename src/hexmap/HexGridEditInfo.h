#pragma once
// The per-cell edit record: coast and high-land outlines carried with the cell, and the cell's
// water plane and grid-overlay object. The terrain code's components fill `water` and `mesh`; the
// map model holds them through their behaviour base so it needs none of that code.
#include <cstdint>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/CoastPoint.h"
#include "hexmap/Poly.h"

namespace Ostrel {

class HexGrid;

class HexGridEditInfo {
public:
    std::vector<uint8_t> coastlines; // one flag per direction

    engine::Ref<HexGrid> hexGrid;
    bool isCoast = false;
    std::vector<CoastPoint> tempHighLandPoly;
    std::vector<CoastPoint> tempPoly;
    Poly coastPoly;
    Poly highLandPoly;
    // Class-wide noise for perturbing outlines; nothing reads them and they are not stored.
    static std::shared_ptr<engine::Texture2D>& noiseSource();
    static float& noiseStartX();
    static float& noiseStartZ();
    // The water plane over this cell (a HexWater) and the cell's overlay object (a HexMesh).
    engine::Ref<engine::Behaviour> water;
    engine::Ref<engine::Behaviour> mesh;

    HexGridEditInfo() = default;
    explicit HexGridEditInfo(HexGrid* g);

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
