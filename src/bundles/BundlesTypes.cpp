/*
 * Registers component types by name. The two types of this folder are registered without a check,
 * the engine's own only when the name is still free, so an earlier registration of those stays in
 * force.
 */
#include "bundles/BundlesTypes.h"

#include "bundles/ModifyLightMapIndex.h"
#include "bundles/PrefabLightmapData.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/serial/ComponentTypes.h"

namespace Brimwork {
namespace {
template <class T> void RegisterIfMissing(const char* name) {
    if (!engine::ComponentTypes::Find(name)) {
        engine::ComponentTypes::Register<T>(name);
    }
}
} // namespace

void RegisterBundlesTypes() {
    engine::ComponentTypes::Register<PrefabLightmapData>("PrefabLightmapData");
    // The dotted name equals what the class returns from typeName().
    engine::ComponentTypes::Register<Ostrel::ModifyLightMapIndex>("Ostrel.ModifyLightMapIndex");
    RegisterIfMissing<engine::MeshRenderer>("MeshRenderer");
    RegisterIfMissing<engine::SpriteRenderer>("SpriteRenderer");
    RegisterIfMissing<engine::Light>("Light");
    RegisterIfMissing<engine::Terrain>("Terrain");
}

} // namespace Brimwork
