/*
 * Creates the shared UI material lazily and drops it on engine reset, so the next call builds a
 * new one. Holders of the old pointer keep that material alive.
 */
#include "engine/ui/UiMaterials.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Engine.h"

namespace engine {

std::shared_ptr<Material> UiMaterials::DefaultMaterial() {
    static std::shared_ptr<Material> material;
    static const bool hooked = [] {
        Engine::AddResetHook([] { material.reset(); });
        return true;
    }();
    (void)hooked;
    if (!material) {
        material = std::make_shared<Material>(Shader::Find("UI/Default"));
        material->setName("Default UI Material");
    }
    return material;
}

} // namespace engine
