#pragma once
// The per-map material settings on the child "HexMapConfig". The terrain code's component derives
// from this and registers under the same type name.
#include "engine/core/Component.h"

namespace Ostrel {

class HexMapConfigBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexMapConfig"; }
};

} // namespace Ostrel
