#pragma once
// A marker the interface assets carry; no code acts on it.
#include <string>

#include "engine/core/Component.h"

namespace Ostrel {

class LocalizationUnPackFont : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LocalizationUnPackFont"; }
};

} // namespace Ostrel
