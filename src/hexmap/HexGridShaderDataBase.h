#pragma once
// What the map needs of its fog texture component (on the map's root object): set-up for a map
// size and the per-cell refreshes. The terrain code's component derives from this and registers
// under the same type name; this one does nothing.
#include "engine/core/Component.h"

namespace Ostrel {

class HexGrid;
class HexMap;

class HexGridShaderDataBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexGridShaderData"; }

    virtual void Initialize(int /*x*/, int /*z*/, HexMap* /*map*/) {}
    virtual void RefreshVisibility(HexGrid* /*grid*/) {}
    virtual void RefreshCanPass(HexGrid* /*grid*/) {}
};

} // namespace Ostrel
