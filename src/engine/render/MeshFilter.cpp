/*
 * Tracks through owned_ whether the held mesh may be edited in place or must first be cloned by
 * mesh().
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/Mesh.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

MeshFilter::MeshFilter() = default;
MeshFilter::~MeshFilter() = default;

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = false;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Null is never owned.
    owned_ = mesh_ != nullptr;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        owned_ = true;
    } else if (!owned_) {
        auto copy = mesh_->Clone();
        copy->setName(mesh_->InstanceName());
        mesh_ = std::move(copy);
        owned_ = true;
    }
    return mesh_;
}

void MeshFilter::Visit(FieldVisitor& v) {
    v.Field("mesh", mesh_);
    // A loaded mesh counts as shared, so the next mesh() call clones it instead of changing the
    // asset.
    if (v.loading()) {
        owned_ = false;
    }
}

} // namespace engine
