#pragma once
// The asset-bundle manager: the manifest, variant and full-name mapping, synchronous and
// asynchronous loads with their dependencies, reference counts per bundle, unloading, and the
// built-in resource folder. Main thread only; asynchronous work runs as tasks of this component.
//
// Names a caller passes that are absolute or contain a ".." segment are refused like names the
// manifest does not know ("bundles" excepted, which is never mapped).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Manager.h"
#include "bundles/AssetBundleInfo.h"
#include "bundles/LoadAssetRequest.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/Task.h"

namespace engine {
class AnimationClip;
class AnimatorController;
class AudioMixer;
class Font;
class Material;
class ObjectTemplate;
class SceneObject;
class Sprite;
class TextAsset;
class Texture;
class Texture2D;
} // namespace engine

namespace Brimwork {

class ResourceManager : public Manager {
public:
    ResourceManager();
    ~ResourceManager() override;
    std::string typeName() const override { return "Brimwork.ResourceManager"; }

    // --- Set-up ---
    // `manifestName` is not used: the manifest bundle is always "bundles".
    void Initialize(const std::string& manifestName, std::function<void()> initOK);

    // --- Generic loads (host code) ---
    // Null when the bundle cannot be loaded; one entry per name, null for an asset the bundle lacks.
    std::optional<ObjectList> LoadAssetSync(const std::string& abName,
                                            const std::vector<std::string>& assetNames,
                                            const engine::AssetTypeFilter& type);
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> LoadAssetSync(const std::string& abName,
                                                                 const std::vector<std::string>& assetNames) {
        auto list = LoadAssetSync(abName, assetNames, engine::AssetTypeFilter::Of<T>());
        if (!list) {
            return std::nullopt;
        }
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : *list) {
            out.push_back(std::dynamic_pointer_cast<T>(o));
        }
        return out;
    }
    template <class T>
    std::shared_ptr<T> LoadAssetSync(const std::string& abName, const std::string& assetName) {
        auto list = LoadAssetSync(abName, {assetName}, engine::AssetTypeFilter::Of<T>());
        return list && !list->empty() ? std::dynamic_pointer_cast<T>(list->front()) : nullptr;
    }
    // The new load task's handle, or none when the request joined a task already running. Throws
    // std::invalid_argument for a name that resolves to no bundle (nothing is queued then).
    std::optional<engine::TaskHandle> LoadAsset(const engine::AssetTypeFilter& type,
                                                const std::string& abName,
                                                const std::vector<std::string>& assetNames,
                                                HostCallback action, ScriptFunc func = {},
                                                ScriptRef table = {});
    template <class T>
    std::optional<engine::TaskHandle>
    LoadAsset(const std::string& abName, const std::vector<std::string>& assetNames, HostCallback action,
              ScriptFunc func = {}, ScriptRef table = {}) {
        return LoadAsset(engine::AssetTypeFilter::Of<T>(), abName, assetNames, std::move(action),
                         std::move(func), std::move(table));
    }

    // --- Synchronous single-asset loads ---
    std::shared_ptr<engine::Sprite> LoadAbSprite(const std::string& abName, const std::string& assetName);
    std::shared_ptr<engine::Texture> LoadAbTexture(const std::string& abName, const std::string& assetName);
    std::shared_ptr<engine::TextAsset> LoadAbText(const std::string& abName, const std::string& assetName);
    std::shared_ptr<engine::AudioMixer> LoadAbAudioMixer(const std::string& abName,
                                                         const std::string& assetName);
    std::shared_ptr<engine::Material> LoadAbMaterial(const std::string& abName, const std::string& assetName);
    std::shared_ptr<engine::AnimationClip> LoadAbAnimationClip(const std::string& abName,
                                                               const std::string& assetName);
    std::shared_ptr<engine::AnimatorController> LoadAbAnimator(const std::string& abName,
                                                               const std::string& assetName);
    std::shared_ptr<engine::Font> LoadAbFont(const std::string& abName, const std::string& assetName);
    // None when the bundle cannot be loaded; throws std::runtime_error when the asset is absent.
    std::optional<std::string> LoadAbXML(const std::string& abName, const std::string& assetName);
    std::shared_ptr<engine::ObjectTemplate> LoadAbPrefab(const std::string& abName,
                                                         const std::string& assetName);

    // --- Object templates for the scripts ---
    // Asynchronous, from "prefabs-" + the lower-case name.
    void LoadAbPrefab(const std::string& assetName, ScriptFunc func);
    std::optional<engine::TaskHandle>
    LoadAbPrefab(const std::string& abName, const std::vector<std::string>& assetNames, ScriptFunc func);
    // Synchronous. With `func`, it is called with the templates and released; a bundle that cannot
    // be loaded then throws std::runtime_error (the function is neither called nor released).
    std::optional<ObjectList> LoadAbPrefabSync(const std::string& assetName, ScriptFunc func);
    std::optional<ObjectList> LoadAbPrefabSync(const std::string& abName,
                                               const std::vector<std::string>& assetNames, ScriptFunc func);

    // --- Built-in resources (by path; an extension after the last "/" is cut off) ---
    std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path);
    std::shared_ptr<engine::Texture> LoadTexture(const std::string& path);
    std::shared_ptr<engine::Material> LoadMaterial(const std::string& path);
    std::shared_ptr<engine::AnimationClip> LoadAnimationClip(const std::string& path);
    // A new scene object with a sprite renderer showing the sprite of `path`.
    engine::SceneObject* CreateSprite(const std::string& path);
    static std::string CutExtension(const std::string& path);

    // --- Other members ---
    // The file below the application data path, logged; empty for a missing file or a path that is
    // absolute or climbs with "..".
    std::string LoadText(const std::string& path);
    std::optional<std::vector<std::string>> GetAllAbAssetNames(const std::string& abName);
    // With a task: stops it and drops the request list it serves. Without: drops the list stored
    // under the unchanged name.
    void CancelLoadAsset(const std::string& abName, std::optional<engine::TaskHandle> task = std::nullopt);
    void UnloadAssetBundle(const std::string& abName, bool isThorough, int32_t count = 1);
    void DumpLoadedBundles();
    void UnloadUnusedAssets();
    std::vector<std::string> GetFilesBy(const std::string& path);
    void UnloadPrefab(const std::string& prefabName) { (void)prefabName; }
    void CheckLoaded() {}

    // --- Mapping ---
    std::string RemapVariantName(const std::string& name);
    std::optional<std::string> GetRealAssetPath(const std::string& name) const;

    // --- State, for the host and tests ---
    static const std::vector<std::string>& activeVariants();
    static void SetActiveVariants(std::vector<std::string> variants);
    const std::string& baseDownloadingURL() const { return m_BaseDownloadingURL; }
    const std::optional<std::vector<std::string>>& allManifest() const { return m_AllManifest; }
    const std::shared_ptr<engine::AssetBundleManifest>& manifest() const { return m_AssetBundleManifest; }
    // The manifest, as if it had arrived (precomputes the look-ups).
    void SetManifest(std::shared_ptr<engine::AssetBundleManifest> manifest);
    // The count of a bundle with an entry, by full name.
    std::optional<int32_t> ReferencedCount(const std::string& fullName) const;
    bool HasEntry(const std::string& fullName) const { return m_LoadedAssetBundles.count(fullName) != 0; }
    bool HasPendingRequests(const std::string& key) const { return m_LoadRequests.count(key) != 0; }
    const std::unordered_map<std::string, std::vector<std::string>>& dependencies() const {
        return m_Dependencies;
    }

private:
    struct RequestList {
        std::vector<LoadAssetRequest> requests;
        engine::TaskHandle task;
        bool manifest = false;
    };
    using Chain = std::shared_ptr<std::unordered_set<std::string>>;

    std::optional<std::string> KeyOf(const std::string& abName);
    static bool IsRefusedName(const std::string& name);
    std::vector<std::string> MappedDependencies(const std::string& name);
    bool GetLoadedAssetBundle(const std::string& name) const;
    void LoadAssetBundle(const std::string& name);
    void AddReference(const std::string& name, int32_t count);
    void AddReferenceWalk(const std::string& name, int32_t count, std::vector<std::string>& path);
    void UnloadWalk(const std::string& abName, bool isThorough, int32_t count,
                    std::vector<std::string>& path);
    bool DependsOn(const std::string& from, const std::string& to) const;
    void RebuildLookups();
    std::shared_ptr<RequestList> CurrentList(const std::string& key) const;
    void Serve(LoadAssetRequest& request, ObjectList& results);
    engine::Task LoadTask(std::string key, std::shared_ptr<RequestList> list);
    engine::Task BundleTask(std::string name, bool manifest, Chain chain);

    std::string m_BaseDownloadingURL;
    std::optional<std::vector<std::string>> m_AllManifest;
    std::shared_ptr<engine::AssetBundleManifest> m_AssetBundleManifest;
    std::unordered_map<std::string, std::vector<std::string>> m_Dependencies;
    std::unordered_map<std::string, AssetBundleInfo> m_LoadedAssetBundles;
    std::unordered_map<std::string, std::shared_ptr<RequestList>> m_LoadRequests;
    std::set<std::string> m_LoadingAB;

    // Look-ups precomputed from the manifest: last path component -> first bundle, and base name ->
    // chosen variant bundle (with whether no active variant matched).
    std::unordered_map<std::string, std::string> byLastComponent_;
    struct VariantChoice {
        std::string name;
        bool ambiguous = false;
    };
    std::unordered_map<std::string, VariantChoice> variantChoice_;
    std::unordered_set<std::string> variantBundles_; // the manifest's bundles that have a variant
    uint64_t lookupsVersion_ = 0;
};

} // namespace Brimwork
