/*
 * Serves map asset requests from the bundle manager, either blocking or through a callback. Both
 * paths resolve the manager anew per request and ask for a single name, so the first object of the
 * result is the answer. Failure shows as a null asset.
 */
#include "hexmap/ResourceManagerAssetLoader.h"

#include <stdexcept>

#include "bundles/ResourceManager.h"
#include "engine/core/SceneObject.h"

namespace Ostrel {

ResourceManagerAssetLoader::ResourceManagerAssetLoader(Brimwork::ResourceManager* manager)
    : manager_(manager) {}

// The handle reads null once its object is destroyed, so the scene lookup also covers a manager
// that has gone away.
Brimwork::ResourceManager* ResourceManagerAssetLoader::Manager() const {
    if (Brimwork::ResourceManager* m = manager_.get()) {
        return m;
    }
    engine::SceneObject* game = engine::SceneObject::Find("GameManager");
    return game ? game->GetComponent<Brimwork::ResourceManager>() : nullptr;
}

std::shared_ptr<engine::Asset> ResourceManagerAssetLoader::Load(const std::string& bundle,
                                                                const std::string& assetName,
                                                                const engine::AssetTypeFilter& type) {
    Brimwork::ResourceManager* m = Manager();
    if (!m) {
        return nullptr;
    }
    const auto list = m->LoadAssetSync(bundle, {assetName}, type);
    if (!list || list->empty()) {
        return nullptr;
    }
    // An object that is not an engine::Asset turns into null here.
    return std::dynamic_pointer_cast<engine::Asset>(list->front());
}

void ResourceManagerAssetLoader::LoadAsync(const std::string& bundle, const std::string& assetName,
                                           const engine::AssetTypeFilter& type, Callback done) {
    Brimwork::ResourceManager* m = Manager();
    if (!m) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    try {
        // The callback is captured by value because it may run after this method has returned.
        m->LoadAsset(type, bundle, {assetName}, [done](const Brimwork::ObjectList& objects) {
            if (done) {
                done(objects.empty() ? nullptr : std::dynamic_pointer_cast<engine::Asset>(objects.front()));
            }
        });
    } catch (const std::invalid_argument&) {
        // The manager's rejection of the arguments becomes a null result, so the caller needs no
        // handler for it.
        if (done) {
            done(nullptr);
        }
    }
}

void ResourceManagerAssetLoader::InstallFor(Brimwork::ResourceManager* manager) {
    MapAssetLoader::Install(std::make_shared<ResourceManagerAssetLoader>(manager));
}

} // namespace Ostrel
