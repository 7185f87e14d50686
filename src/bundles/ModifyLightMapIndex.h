#pragma once
// Keeps the mesh renderer of its object on a fixed lightmap index; -1 switches it off.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class ModifyLightMapIndex : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.ModifyLightMapIndex"; }

    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) { v.Field("lightmapIndex", lightmapIndex); }

    int32_t lightmapIndex = -1;
    engine::Ref<engine::MeshRenderer> renderer;
};

} // namespace Ostrel
