#pragma once
// A 4 x 4 block of cells of the grid overlay. Cell (column, row) sits at slot
// (row mod 4) x 4 + (column mod 4) of chunk (column / 4, row / 4).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class HexGrid;
class HexMap;

class HexGridChunk : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexGridChunk"; }

    std::vector<engine::Ref<HexGrid>> grids = std::vector<engine::Ref<HexGrid>>(16);
    engine::Ref<HexMap> map;

    // Throws std::out_of_range for a slot outside 0 to 15.
    void AddGrid(int index, HexGrid* grid);
    // Recolours the cell in the overlay mesh; waits for the overlay mesh code, until then nothing.
    virtual void ChangeGridColor(HexGrid* grid, engine::Color color);
    // Hands the cells to the overlay mesh; waits for the overlay mesh code, until then nothing.
    virtual void ProcessHexMesh() {}
    void Init(HexMap* /*map*/) {}
    void ProcessHexCoordLabel() {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
