#pragma once
// What a cell needs of the terrain chunk that holds it. The terrain code's chunk derives from this,
// so the map model links cells to chunks without depending on the terrain code.
#include "engine/core/Component.h"

namespace Ostrel {

class HexTerrainChunkBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexTerrainChunk"; }
    // Rebuilds the chunk's terrain mesh.
    virtual void Triangulate() {}
};

} // namespace Ostrel
