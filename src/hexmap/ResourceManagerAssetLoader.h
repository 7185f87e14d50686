#pragma once
// The map asset loader over the asset-bundle manager: every load goes through
// Brimwork::ResourceManager, so bundles come in with their dependencies and keep a reference as
// the manager counts them. The manager is the one given, or else the component on the scene
// object "GameManager", looked up at each load.
#include "engine/core/Object.h"
#include "hexmap/MapAssetLoader.h"

namespace Brimwork {
class ResourceManager;
}

namespace Ostrel {

class ResourceManagerAssetLoader : public MapAssetLoader {
public:
    explicit ResourceManagerAssetLoader(Brimwork::ResourceManager* manager = nullptr);

    // Null without a manager, as for a bundle that cannot be loaded.
    std::shared_ptr<engine::Asset> Load(const std::string& bundle, const std::string& assetName,
                                        const engine::AssetTypeFilter& type) override;
    // Through the manager's asynchronous path: the callback runs once the asset is in. A name that
    // resolves to no bundle calls back with null at once; a bundle that fails to load drops the
    // request without a call, as the manager does with all its requests.
    void LoadAsync(const std::string& bundle, const std::string& assetName,
                   const engine::AssetTypeFilter& type, Callback done) override;

    // Installs a loader over the manager (or the "GameManager" one, which is also the default) as
    // the map code's loader.
    static void InstallFor(Brimwork::ResourceManager* manager = nullptr);

private:
    Brimwork::ResourceManager* Manager() const;
    engine::Ref<Brimwork::ResourceManager> manager_;
};

} // namespace Ostrel
