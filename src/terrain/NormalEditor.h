#pragma once
// Keeps the normals of its object's own mesh copy as they were when enabled, and can write them
// back at unit length. Nothing in the client calls it.
#include <memory>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/core/Component.h"

namespace Ostrel {

class NormalEditor : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.NormalEditor"; }

    std::shared_ptr<engine::Mesh> m_mesh;
    std::vector<engine::Vec3> m_normals;

    const std::shared_ptr<engine::Mesh>& Mesh() const { return m_mesh; }
    void ApplyNewNormals();

    void OnEnable() override;
};

} // namespace Ostrel
