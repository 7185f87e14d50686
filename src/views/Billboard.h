#pragma once
// Keeps an object parallel to the screen: every frame it faces the way the main camera faces, with
// the camera's up, rather than pointing at the camera.
#include <string>

#include "engine/core/Component.h"

class Billboard : public engine::Behaviour {
public:
    std::string typeName() const override { return "Billboard"; }
    void Update() override;
};
