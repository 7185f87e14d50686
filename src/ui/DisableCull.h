#pragma once
// Recomputes the bounds of its mesh filter's shared mesh each time it is enabled, so a mesh whose
// vertices were moved after its bounds were taken is not culled away.
#include <string>

#include "engine/core/Component.h"

class DisableCull : public engine::Behaviour {
public:
    std::string typeName() const override { return "DisableCull"; }
    void OnEnable() override;
};
