/*
 * Narrows the bundle manager's list-returning synchronous load to one asset, and turns a missing
 * manager, a missing list and an empty list all into null, so callers have a single failure to
 * test.
 */
#include "script/ResourceManagerAssets.h"

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "bundles/ResourceManager.h"
#include "engine/core/Log.h"

namespace Brimwork {

std::shared_ptr<engine::Object> ResourceManagerAssets::LoadAsset(const std::string& abName,
                                                                 const std::string& assetName,
                                                                 const engine::AssetTypeFilter& type) {
    auto* res = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
    if (res == nullptr) {
        engine::Log::Error("no ResourceManager to load " + assetName + " from " + abName);
        return nullptr;
    }
    auto list = res->LoadAssetSync(abName, {assetName}, type);
    if (!list || list->empty()) {
        return nullptr;
    }
    return list->front();
}

ResourceManagerAssets& ResourceManagerAssets::Shared() {
    // Built on first use, and C++ makes that initialisation thread-safe. It holds no state, so
    // sharing it costs nothing.
    static ResourceManagerAssets shared;
    return shared;
}

} // namespace Brimwork
