/*
 * Gives a city label its own material when it wakes: the base material is loaded from the bundle,
 * copied, given a picture and set on the mesh renderer. UsesBundleLabel decides whether the
 * picture is the stored sprite or the bundle texture of the same name. Awake throws without a
 * renderer or base material.
 */
#include "views/CityName.h"

#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/MapAssetLoader.h"
#include "platform/SDKManager.h"

namespace {
constexpr const char* kBundle = "worldmap_material";
} // namespace

void CityName::Visit(engine::FieldVisitor& v) { v.Field("sprite", sprite); }

// The match is exact and case-sensitive: "ja_jp" takes the bundle's label, "JA_JP" the template's.
bool CityName::UsesBundleLabel(const std::string& channel) {
    return channel == "ja_jp" || channel == "zh_tw" || channel == "halvor-cbt";
}

void CityName::Awake() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        throw std::runtime_error("CityName: \"" + sceneObject()->name() + "\" has no mesh renderer");
    }
    // The map's assets come through its loader: the asset-bundle manager in the player.
    Ostrel::MapAssetLoader& assets = Ostrel::MapAssetLoader::Current();
    std::shared_ptr<engine::Material> base = assets.Load<engine::Material>(kBundle, "Namekuaiji");
    if (!base) {
        throw std::runtime_error("CityName: no material \"Namekuaiji\" in \"worldmap_material\"");
    }
    // Copied because the next step sets a texture, which must not show on other users of the
    // loaded material.
    m = std::make_shared<engine::Material>(*base);
    if (UsesBundleLabel(SDKManager::Instance().getCCH())) {
        if (!sprite) {
            throw std::runtime_error("CityName: \"" + sceneObject()->name() + "\" has no label texture to look up");
        }
        // A label missing from the bundle leaves the material without a picture.
        m->setMainTexture(assets.Load<engine::Texture>(kBundle, sprite->name()));
    } else {
        m->setMainTexture(sprite);
    }
    renderer->setSharedMaterial(m);
}
