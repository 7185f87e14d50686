/*
 * Reads the resource key and the asset-bundle manager that localisation depends on, asking for
 * both afresh at each call.
 */
#include "ui/LocalizationVariant.h"

#include <stdexcept>
#include <string>

#include "bundles/ResourceManager.h"
#include "platform/SDKManager.h"
#include "script/LuaHelper.h"

namespace Ostrel {

bool LocalizationVariant::SwapsArt() {
    const std::string key = SDKManager::Instance().getResKey();
    return key == "ja_jp" || key == "zh_tw";
}

Brimwork::ResourceManager& LocalizationVariant::Resources() {
    Brimwork::ResourceManager* r = Brimwork::LuaHelper::GetResManager();
    // Checked here so callers can use the reference without a null test of their own.
    if (r == nullptr) {
        throw std::runtime_error("localisation: no asset-bundle manager to load the variant's art from");
    }
    return *r;
}

} // namespace Ostrel
