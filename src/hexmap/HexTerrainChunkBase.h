#pragma once
// What a cell needs of the terrain chunk that holds it. The terrain code's chunk derives from this,
// so the map model links cells to chunks without depending on the terrain code.
#include "engine/core/Component.h"

namespace Ostrel {

class HexGrid;
class HexTerrainBase;

class HexTerrainChunkBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexTerrainChunk"; }
    // Rebuilds the chunk's terrain mesh.
    virtual void Triangulate() {}
    // What the map builder hands a new chunk: its place among the chunks, its cells (the builder
    // links the cell to the chunk itself) and the map's splat terrain.
    virtual void Init(int /*x*/, int /*z*/, int /*chunkCountX*/, int /*chunkCountZ*/) {}
    virtual void AddGrid(int /*index*/, HexGrid* /*grid*/) {}
    virtual void SetHexTerrain(HexTerrainBase* /*terrain*/) {}
};

} // namespace Ostrel
