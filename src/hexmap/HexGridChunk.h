#pragma once
// A 4 x 4 block of cells of the grid overlay. Cell (column, row) sits at slot
// (row mod 4) x 4 + (column mod 4) of chunk (column / 4, row / 4).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/HexMeshChunkBase.h"

namespace Ostrel {

class HexGrid;
class HexMap;

class HexGridChunk : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexGridChunk"; }

    std::vector<engine::Ref<HexGrid>> grids = std::vector<engine::Ref<HexGrid>>(16);
    // The chunk's overlay mesh, stored with the map.
    engine::Ref<HexMeshChunkBase> hexMeshChunk;
    engine::Ref<HexMap> map;

    // Throws std::out_of_range for a slot outside 0 to 15.
    void AddGrid(int index, HexGrid* grid);
    // Recolours the cell in the overlay mesh (nothing without one).
    virtual void ChangeGridColor(HexGrid* grid, engine::Color color);
    // Hands a copy of the 16 cells to the overlay mesh, which builds itself over the next frames
    // (nothing without one).
    virtual void ProcessHexMesh();
    void Init(HexMap* /*map*/) {}
    void ProcessHexCoordLabel() {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
