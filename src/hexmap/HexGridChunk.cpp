/*
 * Holds a block of cells and passes a recoloured cell or the whole block on to the overlay mesh;
 * without a linked mesh those two steps do nothing.
 */
#include "hexmap/HexGridChunk.h"

#include <stdexcept>
#include <string>

#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"

namespace Ostrel {

void HexGridChunk::AddGrid(int index, HexGrid* grid) {
    if (index < 0 || static_cast<size_t>(index) >= grids.size()) {
        throw std::out_of_range("HexGridChunk.AddGrid: slot " + std::to_string(index) + " out of range");
    }
    if (!grid) {
        throw std::invalid_argument("HexGridChunk.AddGrid: no cell");
    }
    // Cell and chunk are linked to each other only after both checks, so a refused call leaves
    // slot and cell unchanged.
    grids[static_cast<size_t>(index)] = grid;
    grid->setChunk(this);
}

void HexGridChunk::ChangeGridColor(HexGrid* grid, engine::Color color) {
    if (HexMeshChunkBase* m = hexMeshChunk.get()) {
        m->ChangeColor(grid, color);
    }
}

void HexGridChunk::ProcessHexMesh() {
    if (HexMeshChunkBase* m = hexMeshChunk.get()) {
        m->Process(grids);
    }
}

void HexGridChunk::Visit(engine::FieldVisitor& v) {
    v.Field("grids", grids);
    v.Field("hexMeshChunk", hexMeshChunk);
    v.Field("map", map);
}

} // namespace Ostrel
