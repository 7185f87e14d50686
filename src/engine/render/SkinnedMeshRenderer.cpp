/*
 * Passes the base renderer's fields to the visitor first, then adds the mesh reference under its
 * stored name.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/Mesh.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::Visit(FieldVisitor& v) {
    Renderer::Visit(v);
    v.Field("sharedMesh", mesh_);
}

} // namespace engine
