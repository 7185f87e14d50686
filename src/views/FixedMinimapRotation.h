#pragma once
// Keeps the minimap camera looking straight down, whatever the rotation of the objects above it.
#include "engine/core/Component.h"

class FixedMinimapRotation : public engine::Behaviour {
public:
    std::string typeName() const override { return "FixedMinimapRotation"; }
    void Start() override;
};
