#pragma once
// Translates the text of the text element on its object through the text table, once, when it is
// created (a text without a table entry stays as it is).
#include <string>

#include "engine/core/Component.h"

namespace Ostrel {

class LocalizationText : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LocalizationText"; }
    void Awake() override;
};

} // namespace Ostrel
