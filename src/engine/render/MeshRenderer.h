#pragma once
// Draws the mesh of its object's MeshFilter with the renderer's materials (material i for
// sub-mesh i). Its bounds are that mesh's box in world space, measured again when the mesh changed;
// without a filter or mesh, an empty box at the object's position.
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;
    std::string typeName() const override { return "MeshRenderer"; }

    void Visit(FieldVisitor& v) { Renderer::Visit(v); }

    Bounds bounds() const override;
    RendererMesh MeshForCamera(const Camera& camera) override;

private:
    std::shared_ptr<Mesh> FilterMesh() const;
};

} // namespace engine
