/*
 * Serves assets from a map keyed by bundle and asset name, and keeps three request counts that
 * Load raises together. Add and Remove change only the assets, so the counts run on for the
 * loader's whole life.
 */
#include "hexmap/InMemoryAssetLoader.h"

namespace Ostrel {

void InMemoryAssetLoader::Add(const std::string& bundle, const std::string& assetName,
                              std::shared_ptr<engine::Asset> asset) {
    // Replaces an asset already under this key.
    assets_[{bundle, assetName}] = std::move(asset);
}

void InMemoryAssetLoader::Remove(const std::string& bundle, const std::string& assetName) {
    assets_.erase({bundle, assetName});
}

std::shared_ptr<engine::Asset> InMemoryAssetLoader::Load(const std::string& bundle,
                                                         const std::string& assetName,
                                                         const engine::AssetTypeFilter& type) {
    // Counted before the look-up, so misses and wrong types count too: one hit and one miss in a
    // bundle give 2.
    ++requests_[bundle];
    ++assetRequests_[{bundle, assetName}];
    ++total_;
    const auto it = assets_.find({bundle, assetName});
    if (it == assets_.end() || !it->second) {
        return nullptr;
    }
    // An asset of another kind under the same name is not the one asked for.
    return type.accepts(*it->second) ? it->second : nullptr;
}

int InMemoryAssetLoader::requests(const std::string& bundle) const {
    const auto it = requests_.find(bundle);
    return it == requests_.end() ? 0 : it->second;
}

int InMemoryAssetLoader::requests(const std::string& bundle, const std::string& assetName) const {
    const auto it = assetRequests_.find({bundle, assetName});
    return it == assetRequests_.end() ? 0 : it->second;
}

} // namespace Ostrel
