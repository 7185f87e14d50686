/*
 * Turns requested names into bundle keys, loads those bundles with their dependencies and hands
 * out the assets inside, counting references so that unloading can undo what loading did. A name
 * passes through the variant choice and the path lookup, both built from the manifest, and the
 * resulting key indexes the shared maps of loaded bundles, dependencies and pending requests. The
 * synchronous path loads dependencies recursively and returns the assets at once. The asynchronous
 * path keeps one request list per key, served by one task that spreads its asset loads over
 * frames. Both paths fill the same maps, so the manifest has to be installed before bare names or
 * dependencies can be resolved.
 */
#include "bundles/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <stdexcept>

#include "content/DataFolder.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioMixer.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/AssetBundleCreateRequest.h"
#include "engine/bundle/BundleCache.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Resources.h"
#include "engine/bundle/SpriteRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/web/LocalFile.h"
#include "platform/SDKManager.h"

namespace Brimwork {

using engine::AssetTypeFilter;
using engine::Log;

namespace {

// Rank of a variant that is not in the active list. It is larger than any real list index, so an
// active variant beats it whatever the order of the manifest.
constexpr int32_t kNoActiveVariant = INT32_MAX - 1;
constexpr const char* kManifestBundle = engine::BundleFormat::kManifestBundle;

// The active variants are shared by the whole process. A manager remembers the `version` its
// lookup tables were built with and rebuilds them when the number differs.
struct Variants {
    std::vector<std::string> active;
    uint64_t version = 1;
    bool hooked = false;
};

// `hooked` stays set across engine resets, so the hook is added once. The hook raises the version
// instead of setting it back to 1, because a table built before the reset could otherwise match
// again and pass for current.
Variants& V() {
    static Variants v;
    if (!v.hooked) {
        v.hooked = true;
        engine::Engine::AddResetHook([] {
            V().active.clear();
            ++V().version;
        });
    }
    return v;
}

// Compares whole segments between slashes: "a/../b" is caught, while "a..b" and "..a" are not.
// After the last segment `start` becomes size + 1, which ends the loop.
bool HasDotDotSegment(const std::string& p) {
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) {
            end = p.size();
        }
        if (end - start == 2 && p.compare(start, 2, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can yield for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void Call(const char* what, const std::function<void()>& fn) {
    engine::Engine::Guard(what, fn);
}

} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

const std::vector<std::string>& ResourceManager::activeVariants() {
    return V().active;
}

// The order of the list is the order of preference, since RebuildLookups uses a variant's index as
// its rank. Raising the version makes the next RemapVariantName rebuild its tables.
void ResourceManager::SetActiveVariants(std::vector<std::string> variants) {
    V().active = std::move(variants);
    ++V().version;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ResourceManager::Initialize(const std::string& manifestName, std::function<void()> initOK) {
    (void)manifestName;
    // The path is joined to "bundles/" without a separator here and in LoadAssetBundle, so
    // DataPath() has to end with one. Only the asynchronous path uses this URL; the synchronous
    // one opens the file path.
    m_BaseDownloadingURL = "file:///" + DataFolder::DataPath();
    // The key is asked three times over, as the start-up always did; it is a plain read.
    SDKManager& sdk = SDKManager::Instance();
    // With any other key the active variants stay as they were.
    if (sdk.getResKey() == "ja_jp") {
        SetActiveVariants({"ja_jp"});
    } else if (sdk.getResKey() == "zh_tw") {
        SetActiveVariants({"zh_tw"});
    } else if (sdk.getResKey() == "zh_cn") {
        SetActiveVariants({"zh_cn"});
    }
    // The manifest takes the ordinary asynchronous path. If its bundle cannot be loaded, LoadTask
    // drops the request without a callback, so `initOK` does not run; if only the asset is
    // missing, the entry is null and `initOK` still runs.
    LoadAsset<engine::AssetBundleManifest>(
        kManifestBundle, {engine::BundleFormat::kManifestAsset},
        [this, initOK = std::move(initOK)](const ObjectList& objects) {
            if (!objects.empty()) {
                SetManifest(std::dynamic_pointer_cast<engine::AssetBundleManifest>(objects.front()));
            }
            if (initOK) {
                initOK();
            }
        });
}

// With null, remapping and dependency lookups are switched off, but the earlier list of bundle
// names is kept, so bare names still resolve through it.
void ResourceManager::SetManifest(std::shared_ptr<engine::AssetBundleManifest> manifest) {
    m_AssetBundleManifest = std::move(manifest);
    if (m_AssetBundleManifest) {
        m_AllManifest = m_AssetBundleManifest->GetAllAssetBundles();
    }
    RebuildLookups();
}

// Rebuilds all three tables together from the manifest and the active variants. The version is
// noted so that RemapVariantName can tell when the variant list has changed since.
void ResourceManager::RebuildLookups() {
    byLastComponent_.clear();
    variantChoice_.clear();
    variantBundles_.clear();
    lookupsVersion_ = V().version;
    if (m_AllManifest) {
        // Lets callers name a bundle without its folder: "ui/icons" is entered under "icons".
        for (const std::string& b : *m_AllManifest) {
            const size_t slash = b.rfind('/');
            byLastComponent_.emplace(slash == std::string::npos ? b : b.substr(slash + 1),
                                     b); // first one wins
        }
    }
    if (!m_AssetBundleManifest) {
        return;
    }
    // With "zh_tw" as the only active variant, "ui.zh_cn" is met first and gets kNoActiveVariant,
    // then "ui.zh_tw" gets rank 0 and replaces it, so "ui" maps to "ui.zh_tw". With no active
    // variant "ui.zh_cn" stays and is marked ambiguous, which RemapVariantName logs.
    const auto& active = V().active;
    std::unordered_map<std::string, int32_t> rankOf;
    for (const std::string& b : m_AssetBundleManifest->GetAllAssetBundlesWithVariant()) {
        variantBundles_.insert(b);
        const size_t dot = b.find('.');
        const std::string base = b.substr(0, dot);
        std::string variant;
        // The variant is the text between the first and the second dot: "a.b.c" has base "a" and
        // variant "b".
        if (dot != std::string::npos) {
            const size_t end = b.find('.', dot + 1);
            variant = b.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
        }
        auto found = std::find(active.begin(), active.end(), variant);
        const int32_t rank =
            found == active.end() ? kNoActiveVariant : static_cast<int32_t>(found - active.begin());
        auto it = rankOf.find(base);
        // Lowest rank wins; on a tie the one met first stays.
        if (it == rankOf.end() || rank < it->second) {
            rankOf[base] = rank;
            variantChoice_[base] = VariantChoice{b, rank == kNoActiveVariant};
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Mapping

std::string ResourceManager::RemapVariantName(const std::string& name) {
    // Without a manifest there is nothing to choose from, and the name passes through unchanged.
    if (!m_AssetBundleManifest) {
        return name;
    }
    // Checked on each call because SetActiveVariants and an engine reset change the shared list
    // without reaching into the managers.
    if (lookupsVersion_ != V().version) {
        RebuildLookups();
    }
    // The name is cut at its first dot, so asking for "ui" or for "ui.zh_cn" gives the same
    // choice, "ui.zh_tw" when that variant is active. The base includes the folder, so a bare last
    // component finds no choice for a bundle in a folder.
    auto it = variantChoice_.find(name.substr(0, name.find('.')));
    if (it == variantChoice_.end()) {
        return name;
    }
    if (it->second.ambiguous) {
        Log::Info("Ambigious asset bundle variant chosen because there was no matching active variant: " +
                  it->second.name);
    }
    return it->second.name;
}

std::optional<std::string> ResourceManager::GetRealAssetPath(const std::string& name) const {
    // The manifest bundle must resolve before any table exists, and its name keeps its letter
    // case.
    if (name == kManifestBundle) {
        return name;
    }
    std::string lower = Lower(name);
    // A name with a folder is taken as a full key once lower-cased, without asking the manifest. A
    // bare name has to be known: "Icons" becomes "icons" and then "ui/icons", or nothing when no
    // bundle ends that way or the manifest is not installed yet.
    if (lower.find('/') != std::string::npos) {
        return lower;
    }
    auto it = byLastComponent_.find(lower);
    if (it == byLastComponent_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool ResourceManager::IsRefusedName(const std::string& name) {
    // Names are appended to a folder path, and a leading slash or a ".." segment does not name
    // something below that folder. An empty name is not refused here; LoadText tests for it
    // separately.
    return !name.empty() && (name[0] == '/' || HasDotDotSegment(name));
}

std::optional<std::string> ResourceManager::KeyOf(const std::string& abName) {
    // The steps run in a fixed order: manifest name, refusal, variant choice, path lookup. The
    // result is the key used in every map of the manager, so a raw name should go through here
    // before it touches them.
    if (abName == kManifestBundle) {
        return abName;
    }
    if (IsRefusedName(abName)) {
        return std::nullopt;
    }
    return GetRealAssetPath(RemapVariantName(abName));
}

// Expects a resolved key. The dependencies get the variant choice but no path lookup, since the
// manifest already lists them by their bundle names.
std::vector<std::string> ResourceManager::MappedDependencies(const std::string& name) {
    std::vector<std::string> deps;
    if (!m_AssetBundleManifest) {
        return deps;
    }
    for (const std::string& d : m_AssetBundleManifest->GetAllDependencies(name)) {
        deps.push_back(RemapVariantName(d));
    }
    return deps;
}

// Asks the manifest for its own, unmapped dependency names, while `to` may already be a chosen
// variant. Folding bridges the two: "ui.zh_cn" in the list matches "ui.zh_tw" because both fold to
// "ui".
bool ResourceManager::DependsOn(const std::string& from, const std::string& to) const {
    if (!m_AssetBundleManifest) {
        return false;
    }
    // Two variants of one bundle stand for each other; any other dot is part of the name.
    auto fold = [this](const std::string& n) {
        return variantBundles_.count(n) ? n.substr(0, n.find('.')) : n;
    };
    const std::string target = fold(to);
    const auto& deps = m_AssetBundleManifest->GetAllDependencies(from);
    for (const std::string& d : deps) {
        if (d == to || fold(d) == target) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reference counts and the synchronous path

bool ResourceManager::GetLoadedAssetBundle(const std::string& name) const {
    // True only when the bundle and every dependency recorded for it are in memory. False can
    // therefore also mean that the bundle's own file is loaded but a dependency is missing, which
    // is why some callers look into m_LoadedAssetBundles as well.
    if (!m_LoadedAssetBundles.count(name)) {
        return false;
    }
    auto deps = m_Dependencies.find(name);
    if (deps == m_Dependencies.end()) {
        return true;
    }
    for (const std::string& d : deps->second) {
        if (!m_LoadedAssetBundles.count(d)) {
            return false;
        }
    }
    return true;
}

// Adds `count` to the bundle and again to each dependency every time the walk reaches it. If a
// needs b and c, and b needs c, one reference on a adds 1 to a, 1 to b and 2 to c.
void ResourceManager::AddReference(const std::string& name, int32_t count) {
    std::vector<std::string> path;
    AddReferenceWalk(name, count, path);
}

void ResourceManager::AddReferenceWalk(const std::string& name, int32_t count,
                                       std::vector<std::string>& path) {
    // A cyclic manifest would otherwise walk for ever.
    if (std::find(path.begin(), path.end(), name) != path.end()) {
        return;
    }
    // A bundle that is not completely loaded gets no count, yet its dependencies are still walked.
    if (GetLoadedAssetBundle(name)) {
        m_LoadedAssetBundles.at(name).m_ReferencedCount += count;
    }
    path.push_back(name);
    for (const std::string& dep : MappedDependencies(name)) {
        AddReferenceWalk(dep, count, path);
    }
    // The path holds only the current branch, not everything visited, so a dependency shared by
    // two branches is counted on both.
    path.pop_back();
}

// Loads the dependencies first and then the bundle's own file. With a needing b and c, and b
// needing c, a first load leaves a at 1, b at 1 and c at 2: c is loaded under b and gets its
// second reference from a's own list. That equals one AddReference walk.
void ResourceManager::LoadAssetBundle(const std::string& name) {
    const std::vector<std::string> deps = MappedDependencies(name);
    if (!deps.empty()) {
        // Recorded before the own file is opened, because GetLoadedAssetBundle and unloading rely
        // on this list. An existing record is left as it is.
        m_Dependencies.emplace(name, deps);
        for (const std::string& dep : deps) {
            if (m_LoadedAssetBundles.count(dep)) {
                // The same walk that unloading takes, so counts come back to zero.
                AddReference(dep, 1);
            } else if (m_LoadingAB.count(dep)) {
                // The dependency was started earlier in the same load and is still not in memory,
                // through a cycle or because its file failed. This bundle is given up without
                // opening its file.
                Log::Error("可能存在循环依赖:" + name + ",依赖包:" + dep);
                return;
            } else {
                m_LoadingAB.insert(dep);
                LoadAssetBundle(dep);
            }
        }
    }
    // Reached when the bundle's own file was already in memory and the loop above brought in what
    // was missing.
    if (GetLoadedAssetBundle(name)) {
        AddReference(name, 1);
        return;
    }
    if (m_LoadedAssetBundles.count(name)) {
        return; // its own file is in; a dependency is missing
    }
    // A file that cannot be opened leaves no entry; callers notice it by asking
    // GetLoadedAssetBundle again. On this path the first reference is set with the entry, whereas
    // BundleTask adds entries with a count of 0.
    if (auto bundle = engine::AssetBundle::LoadFromFile(DataFolder::DataPath() + "bundles/" + name)) {
        auto [it, added] = m_LoadedAssetBundles.emplace(name, AssetBundleInfo(std::move(bundle)));
        it->second.m_ReferencedCount = 1;
    }
}

std::optional<ObjectList> ResourceManager::LoadAssetSync(const std::string& abName,
                                                         const std::vector<std::string>& assetNames,
                                                         const AssetTypeFilter& type) {
    // Gives nothing when the name does not resolve or the bundle cannot be completed. Otherwise
    // the bundle gains one reference per call, taken before the assets are read, so it counts even
    // when an asset is missing; UnloadAssetBundle gives it back.
    const std::optional<std::string> key = KeyOf(abName);
    if (!key) {
        return std::nullopt;
    }
    if (GetLoadedAssetBundle(*key)) {
        AddReference(*key, 1);
    } else {
        // The set describes a single top-level load. Names left from an earlier one would be
        // reported as cycles.
        m_LoadingAB.clear();
        LoadAssetBundle(*key);
        if (!GetLoadedAssetBundle(*key)) {
            return std::nullopt;
        }
    }
    auto& bundle = m_LoadedAssetBundles.at(*key).m_AssetBundle;
    ObjectList out;
    for (const std::string& n : assetNames) {
        out.push_back(bundle->LoadAsset(n, type));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The asynchronous path

std::shared_ptr<ResourceManager::RequestList> ResourceManager::CurrentList(const std::string& key) const {
    // Tasks compare the returned pointer with their own list. A different pointer or null means
    // that their requests were cancelled, even if a new list now sits under the same key.
    auto it = m_LoadRequests.find(key);
    return it == m_LoadRequests.end() ? nullptr : it->second;
}

std::optional<engine::TaskHandle> ResourceManager::LoadAsset(const AssetTypeFilter& type,
                                                             const std::string& abName,
                                                             const std::vector<std::string>& assetNames,
                                                             HostCallback action, ScriptFunc func,
                                                             ScriptRef table) {
    // Only the request that starts a task gets a handle; one that joins a pending list gets
    // nothing back and is served by the task already running. A name that does not resolve throws
    // instead of failing later in the task.
    const std::optional<std::string> key = KeyOf(abName);
    if (!key) {
        throw std::invalid_argument("LoadAsset: no asset bundle \"" + abName + "\"");
    }
    LoadAssetRequest request{type, assetNames, std::move(func), std::move(table), std::move(action)};
    if (auto list = CurrentList(*key)) {
        list->requests.push_back(std::move(request));
        return std::nullopt;
    }
    auto list = std::make_shared<RequestList>();
    // Decided by the request that opens the list; requests joining later do not change how the
    // bundle is fetched.
    list->manifest = type.name == engine::BundleFormat::kManifest;
    list->requests.push_back(std::move(request));
    // Stored before the task starts, because LoadTask treats a list that is not in the map as
    // cancelled.
    m_LoadRequests[*key] = list;
    engine::TaskHandle handle = StartTask(LoadTask(*key, list), "LoadAsset");
    // Kept so that CancelLoadAsset can find the list belonging to a handle.
    list->task = handle;
    return handle;
}

// Runs the host callback first and then the script callback, when present. Each function is moved
// out and cleared before its call, so it cannot run twice. The table pointer refers to a local and
// is valid only during the call; null tells the script side to pass the objects as separate
// arguments.
void ResourceManager::Serve(LoadAssetRequest& request, ObjectList& results) {
    if (request.sharpFunc) {
        auto fn = std::move(request.sharpFunc);
        request.sharpFunc = nullptr;
        Call("LoadAsset callback", [&] { fn(results); });
    }
    if (request.luaFunc) {
        auto fn = std::move(request.luaFunc);
        request.luaFunc = nullptr;
        ScriptRef table = std::move(request.luaTable);
        request.luaTable.reset();
        Call("LoadAsset script callback", [&] { fn(table ? &table : nullptr, results); });
    }
}

// Makes the bundle available and then serves the list in order. The parameters are taken by value
// because the coroutine lives on after the caller's arguments are gone.
engine::Task ResourceManager::LoadTask(std::string key, std::shared_ptr<RequestList> list) {
    if (!GetLoadedAssetBundle(key)) {
        // Awaitables are named locals: temporaries inside co_await expressions are not safe with
        // every compiler.
        engine::Task bundleTask =
            BundleTask(key, list->manifest, std::make_shared<std::unordered_set<std::string>>());
        co_await std::move(bundleTask);
        if (!GetLoadedAssetBundle(key)) {
            // After the wait the key may belong to a newer list, which must not be erased here.
            // The requests of this list end without a callback.
            if (CurrentList(key) == list) {
                m_LoadRequests.erase(key);
            }
            Log::Error("OnLoadAsset--->>>" + key);
            co_return;
        }
    }
    // The size is read again on every round, so requests that joined during the waits are served
    // by the same loop.
    for (size_t i = 0; CurrentList(key) == list && i < list->requests.size(); ++i) {
        // Copied: requests that join meanwhile may move the list's storage.
        const std::vector<std::string> names = list->requests[i].assetNames;
        const AssetTypeFilter type = list->requests[i].assetType;
        ObjectList results;
        for (const std::string& assetName : names) {
            // Looked up again for each asset, since a frame passes between two of them and the map
            // may have changed. A vanished entry gives a null result.
            auto it = m_LoadedAssetBundles.find(key);
            results.push_back(it == m_LoadedAssetBundles.end()
                                  ? nullptr
                                  : it->second.m_AssetBundle->LoadAsset(assetName, type));
            engine::NextFrame nextFrame;
            // One asset per frame: a request for three names is served after three frames, one
            // with no names without waiting.
            co_await nextFrame;
            if (CurrentList(key) != list) {
                co_return; // cancelled: the dropped requests get no callback
            }
        }
        // Moved out of the list first, because a callback may itself request assets from this
        // bundle and make the vector reallocate.
        LoadAssetRequest served = std::move(list->requests[i]);
        Serve(served, results);
        // BundleTask gives no references, so each served request adds its own here: two requests
        // served by one task need two unloads.
        AddReference(key, 1);
    }
    if (CurrentList(key) == list) {
        m_LoadRequests.erase(key);
    }
}

// Brings one bundle and its dependencies into memory with a count of 0. It reports failure only by
// leaving no entry, so the awaiting code has to check the map.
engine::Task ResourceManager::BundleTask(std::string name, bool manifest, Chain chain) {
    if (GetLoadedAssetBundle(name)) {
        co_return;
    }
    // The chain holds the bundles this load is inside of, so only a real cycle is reported.
    struct ChainEntry {
        Chain chain;
        std::string name;
        // Runs on every way out of the coroutine, including the early returns. A finished
        // dependency thus leaves the chain, and a sibling that needs it too is not taken for a
        // cycle.
        ~ChainEntry() { chain->erase(name); }
    };
    chain->insert(name);
    ChainEntry inChain{chain, name};
    const std::string url = m_BaseDownloadingURL + "bundles/" + name;
    std::shared_ptr<engine::AssetBundleCreateRequest> fetch;
    // Dependencies and hashes come from the manifest, so its own bundle is fetched without either.
    if (manifest) {
        fetch = engine::BundleCache::Download(url);
    } else {
        const std::vector<std::string> deps = MappedDependencies(name);
        if (!deps.empty()) {
            m_Dependencies.emplace(name, deps);
            for (const std::string& dep : deps) {
                if (m_LoadedAssetBundles.count(dep)) {
                    continue; // its references come from the load task's AddReference
                }
                // Either the dependency is one this load is already inside of, or the manifest
                // says it leads back here. Waiting for it could never end, so the load stops
                // without an entry.
                if (chain->count(dep) || DependsOn(dep, name)) {
                    Log::Error("可能存在循环依赖:" + name + ",依赖包:" + dep);
                    co_return;
                }
                // m_LoadRequests knows only bundles that were requested directly. One being loaded
                // as a dependency elsewhere is not seen here and may be fetched twice, which the
                // check after the fetch sorts out.
                if (!m_LoadRequests.count(dep)) {
                    engine::Task depTask = BundleTask(dep, false, chain);
                    co_await std::move(depTask);
                } else {
                    // Its own load is under way: wait until it has an entry or has failed.
                    engine::WaitUntil settled([this, dep] {
                        return m_LoadedAssetBundles.count(dep) != 0 || !m_LoadRequests.count(dep);
                    });
                    co_await settled;
                }
            }
        }
        const engine::Hash128 hash =
            m_AssetBundleManifest ? m_AssetBundleManifest->GetAssetBundleHash(name) : engine::Hash128();
        fetch = engine::BundleCache::Fetch(url, hash, 0);
    }
    engine::WaitFor fetched(fetch);
    co_await fetched;
    std::shared_ptr<engine::AssetBundle> bundle = fetch->assetBundle();
    if (!bundle) {
        Log::Warning("AssetBundle: " + fetch->error());
    }
    // While the fetch was pending, another task or a synchronous load may have entered the same
    // bundle. The existing entry wins because references may already count on it, and the fetched
    // object is unloaded only when it is a different one.
    if (GetLoadedAssetBundle(name) || m_LoadedAssetBundles.count(name)) {
        if (bundle &&
            (!m_LoadedAssetBundles.count(name) || m_LoadedAssetBundles.at(name).m_AssetBundle != bundle)) {
            bundle->Unload(false); // a second copy: the one with the entry stays
        }
        co_return;
    }
    if (bundle) {
        m_LoadedAssetBundles.emplace(name, AssetBundleInfo(std::move(bundle)));
    }
}

// ---------------------------------------------------------------------------------------------
// Typed loads

namespace {
template <class T> std::shared_ptr<T> First(const std::optional<ObjectList>& list) {
    // Null for a missing list, an empty one, or a first object of another type.
    return list && !list->empty() ? std::dynamic_pointer_cast<T>(list->front()) : nullptr;
}
} // namespace

std::shared_ptr<engine::Sprite> ResourceManager::LoadAbSprite(const std::string& abName,
                                                              const std::string& assetName) {
    return LoadAssetSync<engine::Sprite>(abName, assetName);
}
std::shared_ptr<engine::Texture> ResourceManager::LoadAbTexture(const std::string& abName,
                                                                const std::string& assetName) {
    return LoadAssetSync<engine::Texture>(abName, assetName);
}
std::shared_ptr<engine::TextAsset> ResourceManager::LoadAbText(const std::string& abName,
                                                               const std::string& assetName) {
    return LoadAssetSync<engine::TextAsset>(abName, assetName);
}
std::shared_ptr<engine::AudioMixer> ResourceManager::LoadAbAudioMixer(const std::string& abName,
                                                                      const std::string& assetName) {
    return LoadAssetSync<engine::AudioMixer>(abName, assetName);
}
std::shared_ptr<engine::Material> ResourceManager::LoadAbMaterial(const std::string& abName,
                                                                  const std::string& assetName) {
    return LoadAssetSync<engine::Material>(abName, assetName);
}
std::shared_ptr<engine::AnimationClip> ResourceManager::LoadAbAnimationClip(const std::string& abName,
                                                                            const std::string& assetName) {
    return LoadAssetSync<engine::AnimationClip>(abName, assetName);
}
std::shared_ptr<engine::AnimatorController> ResourceManager::LoadAbAnimator(const std::string& abName,
                                                                            const std::string& assetName) {
    return LoadAssetSync<engine::AnimatorController>(abName, assetName);
}
std::shared_ptr<engine::Font> ResourceManager::LoadAbFont(const std::string& abName,
                                                          const std::string& assetName) {
    auto list = LoadAssetSync(abName, {assetName}, AssetTypeFilter::Of<engine::Font>());
    if (list) {
        for (auto& o : *list) {
            if (auto f = std::dynamic_pointer_cast<engine::Font>(o)) {
                return f;
            }
        }
    }
    return nullptr;
}
std::optional<std::string> ResourceManager::LoadAbXML(const std::string& abName,
                                                      const std::string& assetName) {
    auto list = LoadAssetSync(abName, {assetName}, AssetTypeFilter::Of<engine::TextAsset>());
    // Tells two failures apart: no value when the bundle cannot be loaded, an exception when the
    // bundle is there but holds no such text asset.
    if (!list) {
        return std::nullopt;
    }
    auto text = First<engine::TextAsset>(list);
    if (!text) {
        throw std::runtime_error("LoadAbXML: no text asset \"" + assetName + "\" in \"" + abName + "\"");
    }
    return text->text();
}
std::shared_ptr<engine::ObjectTemplate> ResourceManager::LoadAbPrefab(const std::string& abName,
                                                                      const std::string& assetName) {
    return LoadAssetSync<engine::ObjectTemplate>(abName, assetName);
}

// The bundle name is derived from the asset name: "ErrorPanel" is looked for in
// "prefabs-errorpanel", while the asset itself is asked for with its letter case kept.
void ResourceManager::LoadAbPrefab(const std::string& assetName, ScriptFunc func) {
    LoadAsset<engine::ObjectTemplate>("prefabs-" + Lower(assetName), {assetName}, nullptr, std::move(func));
}

std::optional<engine::TaskHandle> ResourceManager::LoadAbPrefab(const std::string& abName,
                                                                const std::vector<std::string>& assetNames,
                                                                ScriptFunc func) {
    return LoadAsset<engine::ObjectTemplate>(abName, assetNames, nullptr, std::move(func));
}

std::optional<ObjectList> ResourceManager::LoadAbPrefabSync(const std::string& assetName, ScriptFunc func) {
    return LoadAbPrefabSync("prefabs-" + Lower(assetName), {assetName}, std::move(func));
}

std::optional<ObjectList> ResourceManager::LoadAbPrefabSync(const std::string& abName,
                                                            const std::vector<std::string>& assetNames,
                                                            ScriptFunc func) {
    auto list = LoadAssetSync(abName, assetNames, AssetTypeFilter::Of<engine::ObjectTemplate>());
    // With a callback an unloadable bundle throws, since there is no list to pass; without one the
    // caller gets the empty result. The callback runs before this returns and is called directly,
    // so its errors reach the caller.
    if (func) {
        if (!list) {
            throw std::runtime_error("LoadAbPrefabSync: asset bundle \"" + abName + "\" cannot be loaded");
        }
        auto fn = std::move(func);
        func = nullptr;
        fn(nullptr, *list);
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Built-in resources

std::string ResourceManager::CutExtension(const std::string& path) {
    // Cuts only an extension of the last path part: "icons/a.png" becomes "icons/a", while
    // "v1.2/icon" stays whole because its dot lies before the slash. A dot at position 0 is kept
    // too.
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) {
        return path;
    }
    return path.substr(0, dot);
}

std::shared_ptr<engine::Sprite> ResourceManager::LoadSprite(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(CutExtension(path));
}
std::shared_ptr<engine::Texture> ResourceManager::LoadTexture(const std::string& path) {
    return engine::Resources::Load<engine::Texture>(CutExtension(path));
}
std::shared_ptr<engine::Material> ResourceManager::LoadMaterial(const std::string& path) {
    return engine::Resources::Load<engine::Material>(CutExtension(path));
}
std::shared_ptr<engine::AnimationClip> ResourceManager::LoadAnimationClip(const std::string& path) {
    return engine::Resources::Load<engine::AnimationClip>(CutExtension(path));
}

engine::SceneObject* ResourceManager::CreateSprite(const std::string& path) {
    auto sprite = LoadSprite(path);
    engine::SceneObject* o = engine::SceneObject::Create();
    o->AddComponent<engine::SpriteRenderer>()->setSprite(std::move(sprite));
    return o;
}

// ---------------------------------------------------------------------------------------------
// Other members

std::string ResourceManager::LoadText(const std::string& path) {
    // Reads below the application's data path, not the bundle folder. An empty, refused or
    // unreadable path gives an empty string, the same as an empty file does.
    if (path.empty() || IsRefusedName(path)) {
        return {};
    }
    std::string text, error;
    if (!engine::web::LocalFile::ReadPath(engine::Application::dataPath() + "/" + path, text, error)) {
        Log::Warning("LoadText: " + error);
        return {};
    }
    Log::Info(text);
    return text;
}

std::optional<std::vector<std::string>> ResourceManager::GetAllAbAssetNames(const std::string& abName) {
    if (IsRefusedName(abName) && abName != kManifestBundle) {
        return std::nullopt;
    }
    // No variant choice is applied, so the listing is for the bundle actually named. If it has to
    // be loaded for this, it stays in memory with one reference; if it was already loaded, no
    // reference is added.
    const std::optional<std::string> key = GetRealAssetPath(abName);
    if (!key) {
        return std::nullopt;
    }
    if (!GetLoadedAssetBundle(*key)) {
        m_LoadingAB.clear();
        LoadAssetBundle(*key);
        if (!GetLoadedAssetBundle(*key)) {
            return std::nullopt;
        }
    }
    return m_LoadedAssetBundles.at(*key).m_AssetBundle->GetAllAssetNames();
}

void ResourceManager::CancelLoadAsset(const std::string& abName, std::optional<engine::TaskHandle> task) {
    // Removing the list is what cancels: LoadTask sees that its list is no longer current and ends
    // without calling back.
    if (task) {
        // The list this task serves goes with it, so later requests are not left waiting.
        for (auto it = m_LoadRequests.begin(); it != m_LoadRequests.end(); ++it) {
            if (it->second->task == *task) {
                m_LoadRequests.erase(it);
                break;
            }
        }
        StopTask(*task);
        return;
    }
    // The name is used as the map key as it stands, so it must be the resolved one. The task is
    // not stopped here; a bundle load under way still finishes, and the task quits at its next
    // check.
    m_LoadRequests.erase(abName);
}

// Takes `count` references off the bundle and off its recorded dependencies, once per path,
// mirroring AddReference. With a at 1, b at 1 and c at 2 from the example there, one call brings
// all three to 0.
void ResourceManager::UnloadAssetBundle(const std::string& abName, bool isThorough, int32_t count) {
    std::vector<std::string> path;
    UnloadWalk(abName, isThorough, count, path);
}

void ResourceManager::UnloadWalk(const std::string& abName, bool isThorough, int32_t count,
                                 std::vector<std::string>& path) {
    const std::optional<std::string> found = KeyOf(abName);
    if (!found) {
        return;
    }
    const std::string key = *found;
    if (std::find(path.begin(), path.end(), key) != path.end()) {
        return; // a cyclic manifest
    }
    Log::Info(std::to_string(m_LoadedAssetBundles.size()) + " assetbundle(s) in memory before unloading " +
              key);
    // The bundle is handled before its dependencies on purpose: once one of them were gone, this
    // test would fail and the bundle's own count would stay untouched.
    if (GetLoadedAssetBundle(key)) {
        AssetBundleInfo& info = m_LoadedAssetBundles.at(key);
        info.m_ReferencedCount -= count;
        if (info.m_ReferencedCount <= 0) {
            // While requests are pending for the key, its task still reads from the bundle, so the
            // entry stays even at a count of 0 or below.
            if (!m_LoadRequests.count(key)) {
                info.m_AssetBundle->Unload(isThorough);
                m_LoadedAssetBundles.erase(key);
                Log::Info(key + " has been unloaded successfully");
            }
        } else {
            Log::Info(key + " referencedCount:" + std::to_string(info.m_ReferencedCount));
        }
    }
    if (auto deps = m_Dependencies.find(key); deps != m_Dependencies.end()) {
        // Copied because the nested walks erase records from m_Dependencies.
        const std::vector<std::string> list = deps->second;
        path.push_back(key);
        for (const std::string& dep : list) {
            UnloadWalk(dep, isThorough, count, path);
        }
        path.pop_back();
        // Looked up afresh after the nested walks. As long as references remain, the record is
        // kept, since GetLoadedAssetBundle and the next unload need it.
        auto entry = m_LoadedAssetBundles.find(key);
        if (entry == m_LoadedAssetBundles.end() || entry->second.m_ReferencedCount <= 0) {
            m_Dependencies.erase(key);
        }
    }
    Log::Info(std::to_string(m_LoadedAssetBundles.size()) + " assetbundle(s) in memory after unloading " +
              key);
}

void ResourceManager::DumpLoadedBundles() {
    Log::Info("----------------------------------Current AB In Memory------------------------------------");
    for (const auto& [name, info] : m_LoadedAssetBundles) {
        Log::Info(name + " referencedCount:" + std::to_string(info.m_ReferencedCount));
    }
    Log::Info("----------------------------------End------------------------------------");
}

void ResourceManager::UnloadUnusedAssets() {
    engine::Resources::UnloadUnusedAssets();
}

std::vector<std::string> ResourceManager::GetFilesBy(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    // Lists the folder itself, not its subfolders. Errors go to `ec` instead of being thrown, so
    // an unreadable path gives an empty list; the sort is needed because directory order is
    // unspecified.
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            out.push_back(it->path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<int32_t> ResourceManager::ReferencedCount(const std::string& fullName) const {
    // Takes the key as stored, without any mapping. No value means not loaded, while 0 means
    // loaded but unreferenced, as between BundleTask adding an entry and LoadTask serving the
    // first request.
    auto it = m_LoadedAssetBundles.find(fullName);
    if (it == m_LoadedAssetBundles.end()) {
        return std::nullopt;
    }
    return it->second.m_ReferencedCount;
}

} // namespace Brimwork
