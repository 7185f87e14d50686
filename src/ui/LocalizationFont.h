#pragma once
// For the variants that swap art: gives the text element on its object the same-named font of the
// bundle "fonts", once, when it is created.
#include <string>

#include "engine/core/Component.h"

namespace Ostrel {

class LocalizationFont : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LocalizationFont"; }
    void Awake() override;
};

} // namespace Ostrel
