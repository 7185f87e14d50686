#pragma once
// A renderer holding its own shared mesh (stored field "sharedMesh"). Bones and blend shapes are
// not simulated: the mesh is drawn as it is, like a mesh renderer's.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;
    std::string typeName() const override { return "SkinnedMeshRenderer"; }

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    Bounds bounds() const override { return MeshWorldBounds(mesh_); }
    RendererMesh MeshForCamera(const Camera&) override { return PlacedMesh(mesh_); }

    void Visit(FieldVisitor& v);

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace engine
