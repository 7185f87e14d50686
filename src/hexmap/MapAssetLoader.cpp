/*
 * Keeps one process-wide loader in a slot that Current() reads and Install() swaps. The typed
 * helpers and the default LoadAsync all end in the virtual Load, so a new loader has to supply
 * only that one.
 */
#include "hexmap/MapAssetLoader.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/ResourceManagerAssetLoader.h"

namespace Ostrel {

namespace {

std::shared_ptr<MapAssetLoader>& Slot() {
    // Built on first use, which also registers the reset hook once; the slot is never deleted, so
    // it stays valid while other statics are destroyed at exit.
    static std::shared_ptr<MapAssetLoader>* slot = [] {
        engine::Engine::AddResetHook([] { MapAssetLoader::Install(nullptr); });
        return new std::shared_ptr<MapAssetLoader>(std::make_shared<ResourceManagerAssetLoader>());
    }();
    return *slot;
}

} // namespace

void MapAssetLoader::LoadAsync(const std::string& bundle, const std::string& assetName,
                               const engine::AssetTypeFilter& type, Callback done) {
    auto asset = Load(bundle, assetName, type);
    if (done) {
        done(std::move(asset));
    }
}

std::shared_ptr<engine::ObjectTemplate> MapAssetLoader::LoadTemplate(const std::string& bundle,
                                                                     const std::string& name) {
    return Load<engine::ObjectTemplate>(bundle, name);
}

std::shared_ptr<engine::Texture2D> MapAssetLoader::LoadTexture(const std::string& bundle,
                                                               const std::string& name) {
    return Load<engine::Texture2D>(bundle, name);
}

MapAssetLoader& MapAssetLoader::Current() {
    return *Slot();
}

void MapAssetLoader::Install(std::shared_ptr<MapAssetLoader> loader) {
    // The old loader may die here, so don't keep a reference from Current() across this call.
    Slot() = loader ? std::move(loader) : std::make_shared<ResourceManagerAssetLoader>();
}

} // namespace Ostrel
