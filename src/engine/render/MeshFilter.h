#pragma once
// Holds the mesh its object's mesh renderer draws.
//
// As a renderer does with its material: the shared mesh is the asset, possibly shared with other
// filters; mesh() gives the filter its own copy on first use (named after the original with
// " (Instance)"), which then replaces the shared one and is returned from then on. The original is
// never changed. Assigning either property takes the mesh as it is; assigning mesh() marks it as
// the filter's own, so it is not copied again. Without any mesh, mesh() makes an empty one.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;
class Mesh;

class MeshFilter : public Component {
public:
    MeshFilter();
    ~MeshFilter() override;
    std::string typeName() const override { return "MeshFilter"; }

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> mesh);

    // Stored field "mesh" (the shared mesh).
    void Visit(FieldVisitor& v);

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

} // namespace engine
