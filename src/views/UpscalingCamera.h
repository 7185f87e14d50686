#pragma once
// On the "UpscalingCamera" object: after its camera renders, draws its Upscaling's quad.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostrel {

class Upscaling;

class UpscalingCamera : public engine::Behaviour {
public:
    std::string typeName() const override { return "UpscalingCamera"; }
    void OnPostRender() override;

    engine::Ref<Upscaling> sourceCamera;
};

} // namespace Ostrel
