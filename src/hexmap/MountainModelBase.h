#pragma once
// What a cell needs of the mountain model that covers it; the mountain code's model derives from it.
#include "engine/core/Component.h"

namespace Ostrel {

class HexGrid;

class MountainModelBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.MountainModel"; }
    virtual void AddGrid(HexGrid* /*grid*/) {}
    virtual void RemoveGrid(HexGrid* /*grid*/) {}
};

} // namespace Ostrel
