#pragma once
// The script services' asset source in the client: synchronous loads through the facade's
// "ResourceManager", looked up on every load (it may be added after the services).
#include "script/ScriptAssets.h"

namespace Brimwork {

class ResourceManagerAssets : public ScriptAssets {
public:
    // Null (with an error logged) when there is no "ResourceManager".
    std::shared_ptr<engine::Object> LoadAsset(const std::string& abName, const std::string& assetName,
                                              const engine::AssetTypeFilter& type) override;
    // The shared instance the services fall back to.
    static ResourceManagerAssets& Shared();
};

} // namespace Brimwork
