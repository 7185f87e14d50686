#pragma once
// A loaded asset bundle (BundleFormat.h). Assets are decoded on first load and kept, so loading the
// same asset twice gives the same object. References from one bundle's payloads to another bundle
// ({"asset", "bundle"}) and the stored references of object templates resolve against the bundles
// loaded at that moment. Main thread only (except where a request says otherwise).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/bundle/AssetTypeFilter.h"
#include "engine/bundle/Hash128.h"

namespace engine {

class BundleArchive;
class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle : public Object {
public:
    AssetBundle(std::string name, std::shared_ptr<BundleArchive> archive);
    ~AssetBundle() override;
    std::string typeName() const override { return "AssetBundle"; }

    // Null (with a warning) when the file is missing or not a bundle. The bundle is named after the
    // name stored in it, else after the file.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes,
                                                       const std::string& fallbackName = {});
    // A bundle over an opened archive, named as LoadFromFile names it (`source` is its path or address).
    static std::shared_ptr<AssetBundle> FromArchive(std::shared_ptr<BundleArchive> archive,
                                                    const std::string& source);
    // Read and opened on the bundle worker thread.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // Through the bundle cache (BundleCache.h): an address already fetched with the same hash is not
    // read again. `crc` 0 skips the checksum test.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromCacheOrDownload(const std::string& url,
                                                                             Hash128 hash, uint32_t crc = 0);

    // The first asset of that name (or source file name) of the type; null when there is none.
    std::shared_ptr<Object> LoadAsset(const std::string& name, const AssetTypeFilter& type);
    template <class T> std::shared_ptr<T> LoadAsset(const std::string& name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, AssetTypeFilter::Of<T>()));
    }
    // Finished when it is returned: decoding happens on the main thread.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, const AssetTypeFilter& type);
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetTypeFilter& type = AssetTypeFilter::Any());
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const;

    // Drops the bundle: later loads give null. With `unloadAllLoadedObjects` every asset loaded from
    // it is destroyed too (handles to them read null).
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return !archive_; }

    // Forgets decoded assets that nothing outside the bundle holds (they decode again when asked).
    void ReleaseUnusedAssets();

    // Live bundles, in load order.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // A loaded bundle by full name, by name without its variant, or by last path component.
    static std::shared_ptr<AssetBundle> FindLoaded(const std::string& name);
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Every loaded bundle's ReleaseUnusedAssets.
    static void ReleaseAllUnusedAssets();

private:
    std::shared_ptr<Object> LoadIndex(size_t index, const AssetTypeFilter& type);
    std::shared_ptr<Asset> Decode(size_t index);
    static void Register(const std::shared_ptr<AssetBundle>& bundle);

    std::shared_ptr<BundleArchive> archive_;
    std::vector<std::shared_ptr<Asset>> cache_;
    std::vector<std::shared_ptr<Asset>> sprites_; // sprites made from texture entries
    std::vector<bool> decoding_;
    std::vector<std::weak_ptr<Object>> produced_;
};

} // namespace engine
