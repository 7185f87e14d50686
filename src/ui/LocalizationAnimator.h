#pragma once
// For the variants that swap art: gives the animator on its object the controller animatorName of
// the bundle abName, once, when it is created.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class FieldVisitor;
}

namespace Ostrel {

class LocalizationAnimator : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LocalizationAnimator"; }
    void Visit(engine::FieldVisitor& v);
    std::string abName;
    std::string animatorName;
    void Awake() override;
};

} // namespace Ostrel
