/*
 * Works on the shared mesh itself, so its other users get the new bounds too; a missing filter or
 * mesh raises.
 */
#include "ui/DisableCull.h"

#include <stdexcept>

#include "engine/assets/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

void DisableCull::OnEnable() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh()) {
        throw std::runtime_error("DisableCull: " + sceneObject()->name() + " has no mesh filter with a mesh");
    }
    filter->sharedMesh()->RecalculateBounds();
}
