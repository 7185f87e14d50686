#pragma once
// What a grid chunk needs of its overlay mesh: the cells to build and the colour of one cell. The
// overlay code's component derives from this and registers under the same type name; this one
// keeps the cells and the build step it is handed and draws nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Ostrel {

class HexGrid;
class HexMap;

class HexMeshChunkBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexMeshChunk"; }

    // Not stored: the cells of the next build and the build state (1: build from the start).
    std::vector<engine::Ref<HexGrid>> processGrids;
    int step = 0;

    virtual void Init(HexMap* /*map*/) {}
    virtual void Process(std::vector<engine::Ref<HexGrid>> grids) {
        processGrids = std::move(grids);
        step = 1;
    }
    virtual void ChangeColor(HexGrid* /*grid*/, engine::Color /*color*/) {}
};

} // namespace Ostrel
