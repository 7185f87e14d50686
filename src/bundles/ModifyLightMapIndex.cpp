/*
 * Looks up the mesh renderer once in Awake; each Update then writes the index back if it has
 * changed.
 */
#include "bundles/ModifyLightMapIndex.h"

namespace Ostrel {

void ModifyLightMapIndex::Awake() {
    renderer = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
}

void ModifyLightMapIndex::Update() {
    engine::MeshRenderer* r = renderer.get();
    if (r && lightmapIndex != -1 && r->lightmapIndex() != lightmapIndex) {
        r->setLightmapIndex(lightmapIndex);
    }
}

} // namespace Ostrel
