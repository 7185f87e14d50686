#pragma once
// Marks the scene object that holds a battle; it has no fields and does nothing.
#include "engine/core/Component.h"

namespace Ostrel {

class BattleField : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.BattleField"; }
};

} // namespace Ostrel
