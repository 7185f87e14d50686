#pragma once
// What the map needs of its splat terrain (the component on "HexTerrainChunks"). The terrain code's
// component derives from this and registers under the same type name; this one does nothing.
#include "engine/core/Component.h"

namespace Ostrel {

class HexTerrainBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexTerrain"; }

    // Sizes the weights for a map of that width over length.
    virtual void Init(float /*ratio*/) {}
    virtual void FlushAlphamap() {}
};

} // namespace Ostrel
