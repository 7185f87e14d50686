/*
 * Only the defaulted constructor and destructor are defined here.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

} // namespace engine
