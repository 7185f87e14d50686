#pragma once
// A map asset loader over assets held in memory, keyed by bundle and asset name: for tests and for
// tools that build maps without bundles. It counts the loads it answered per bundle, so callers can
// see what was asked for.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "hexmap/MapAssetLoader.h"

namespace Ostrel {

class InMemoryAssetLoader : public MapAssetLoader {
public:
    void Add(const std::string& bundle, const std::string& assetName, std::shared_ptr<engine::Asset> asset);
    void Remove(const std::string& bundle, const std::string& assetName);

    std::shared_ptr<engine::Asset> Load(const std::string& bundle, const std::string& assetName,
                                        const engine::AssetTypeFilter& type) override;

    // Every request, found or not, per bundle and per asset.
    int requests(const std::string& bundle) const;
    int requests(const std::string& bundle, const std::string& assetName) const;
    int totalRequests() const { return total_; }

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::shared_ptr<engine::Asset>> assets_;
    std::map<std::string, int> requests_;
    std::map<Key, int> assetRequests_;
    int total_ = 0;
};

} // namespace Ostrel
