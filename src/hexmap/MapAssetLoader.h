#pragma once
// Where the map code gets its assets: object templates, textures and stored assets by bundle and
// asset name. The map code never opens bundles itself. By default the loads go to the asset-bundle
// manager on the scene object "GameManager" (ResourceManagerAssetLoader); tests and tools install
// an in-memory loader instead.
//
// Synchronous loads finish inside the call. Asynchronous loads call back with the asset (or null)
// once it is in; a loader without a real background path may call back inside the call.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/bundle/AssetTypeFilter.h"

namespace engine {
class ObjectTemplate;
class Texture2D;
class AudioClip;
} // namespace engine

namespace Ostrel {

class MapAssetLoader {
public:
    using Callback = std::function<void(std::shared_ptr<engine::Asset>)>;

    virtual ~MapAssetLoader() = default;

    // The asset `assetName` of the type `type` accepts in the bundle; null when the bundle cannot be
    // loaded or holds no such asset.
    virtual std::shared_ptr<engine::Asset> Load(const std::string& bundle, const std::string& assetName,
                                                const engine::AssetTypeFilter& type) = 0;
    // The default calls back at once with the synchronous result.
    virtual void LoadAsync(const std::string& bundle, const std::string& assetName,
                           const engine::AssetTypeFilter& type, Callback done);

    template <class T> std::shared_ptr<T> Load(const std::string& bundle, const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(Load(bundle, assetName, engine::AssetTypeFilter::Of<T>()));
    }
    template <class T>
    void LoadAsync(const std::string& bundle, const std::string& assetName,
                   std::function<void(std::shared_ptr<T>)> done) {
        LoadAsync(bundle, assetName, engine::AssetTypeFilter::Of<T>(),
                  [done = std::move(done)](std::shared_ptr<engine::Asset> a) {
                      if (done) {
                          done(std::dynamic_pointer_cast<T>(a));
                      }
                  });
    }

    std::shared_ptr<engine::ObjectTemplate> LoadTemplate(const std::string& bundle, const std::string& name);
    std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& bundle, const std::string& name);

    // The installed loader (the default one over the asset-bundle manager when none is installed).
    static MapAssetLoader& Current();
    // Null puts the default one back; so does an engine's teardown.
    static void Install(std::shared_ptr<MapAssetLoader> loader);
};

} // namespace Ostrel
