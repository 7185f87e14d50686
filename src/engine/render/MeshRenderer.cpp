#include "engine/render/MeshRenderer.h"

#include "engine/assets/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

std::shared_ptr<Mesh> MeshRenderer::FilterMesh() const {
    // The shared mesh: drawing or measuring never makes the filter copy it.
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    return MeshWorldBounds(FilterMesh());
}

RendererMesh MeshRenderer::MeshForCamera(const Camera&) {
    return PlacedMesh(FilterMesh());
}

} // namespace engine
