#include "views/CityName.h"

#include <stdexcept>

#include "bundles/ResourceManager.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "platform/SDKManager.h"
#include "script/LuaHelper.h"

namespace {
constexpr const char* kBundle = "worldmap_material";
} // namespace

void CityName::Visit(engine::FieldVisitor& v) { v.Field("sprite", sprite); }

bool CityName::UsesBundleLabel(const std::string& channel) {
    return channel == "ja_jp" || channel == "zh_tw" || channel == "halvor-cbt";
}

void CityName::Awake() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        throw std::runtime_error("CityName: \"" + sceneObject()->name() + "\" has no mesh renderer");
    }
    Brimwork::ResourceManager* res = Brimwork::LuaHelper::GetResManager();
    std::shared_ptr<engine::Material> base = res ? res->LoadAbMaterial(kBundle, "Namekuaiji") : nullptr;
    if (!base) {
        throw std::runtime_error("CityName: no material \"Namekuaiji\" in \"worldmap_material\"");
    }
    m = std::make_shared<engine::Material>(*base);
    if (UsesBundleLabel(SDKManager::Instance().getCCH())) {
        if (!sprite) {
            throw std::runtime_error("CityName: \"" + sceneObject()->name() + "\" has no label texture to look up");
        }
        std::shared_ptr<engine::Texture> label;
        try {
            label = res->LoadAbTexture(kBundle, sprite->name());
        } catch (const std::exception& e) {
            // The label then shows no picture rather than the wrong language's.
            engine::Log::Warning(std::string("CityName: ") + e.what());
        }
        m->setMainTexture(label);
    } else {
        m->setMainTexture(sprite);
    }
    renderer->setSharedMaterial(m);
}
