/*
 * Turns an opened archive into shared objects that are decoded on demand. Loading ends in
 * FromArchive, which puts the bundle in a process-wide registry; LoadAsset then finds entries by
 * name, LoadIndex checks their type and Decode reads and caches them. References met while
 * decoding lead back into LoadAsset, on this bundle or another loaded one. The per-entry arrays
 * run parallel to the archive's entry list. Unload drops the archive, and having no archive is
 * what marks a bundle as unloaded.
 */
#include "engine/bundle/AssetBundle.h"

#include <algorithm>

#include "engine/bundle/AssetBundleCreateRequest.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleCache.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleWorker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/AssetResolver.h"
#include "engine/web/LocalFile.h"

namespace engine {
namespace {

struct Registry {
    // Weak pointers, so being registered doesn't keep a bundle alive; whoever loaded it must hold
    // it.
    std::vector<std::weak_ptr<AssetBundle>> bundles;
    bool resolverSet = false;
    bool hooked = false;
};

Registry& R() {
    static Registry r;
    return r;
}

std::string LastComponent(const std::string& s) {
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string WithoutVariant(const std::string& s) {
    const size_t slash = s.rfind('/');
    // The search starts after the last slash so that a dot in a directory name doesn't count:
    // "a.b/ui.hd" gives "a.b/ui".
    const size_t dot = s.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::shared_ptr<Asset> ResolveStored(const std::string& name, const std::string& bundle,
                                     const std::string& typeName) {
    AssetTypeFilter filter;
    filter.name = typeName;
    filter.wantsSprite = typeName == "Sprite";
    // The declared type is checked by the reader; here the first asset of that name will do, unless a
    // sprite is wanted (an image entry then gives its sprite).
    std::vector<std::shared_ptr<AssetBundle>> where;
    // Without a bundle name every loaded bundle is tried in load order. A named bundle that isn't
    // loaded leaves the list empty, and the result is null.
    if (bundle.empty()) {
        where = AssetBundle::GetAllLoadedAssetBundles();
    } else if (auto b = AssetBundle::FindLoaded(bundle)) {
        where.push_back(b);
    }
    for (auto& b : where) {
        if (auto o = std::dynamic_pointer_cast<Asset>(b->LoadAsset(name, filter))) {
            return o;
        }
    }
    return nullptr;
}

std::string NameFor(const BundleArchive& archive, const std::string& source) {
    // With no stored name, a source of "mods/ui.hd" names the bundle "ui.hd".
    return archive.name().empty() ? LastComponent(source) : archive.name();
}

} // namespace

AssetBundle::AssetBundle(std::string name, std::shared_ptr<BundleArchive> archive)
    : Object(std::move(name)), archive_(std::move(archive)) {
    // All three arrays get one slot per archive entry, so an entry index is valid in each. A null
    // archive gives empty arrays.
    const size_t n = archive_ ? archive_->assets().size() : 0;
    cache_.resize(n);
    sprites_.resize(n);
    decoding_.assign(n, false);
}

AssetBundle::~AssetBundle() = default;

void AssetBundle::Register(const std::shared_ptr<AssetBundle>& bundle) {
    Registry& r = R();
    if (!r.hooked) {
        r.hooked = true;
        // The hook is added once per process, while resolverSet is cleared at each reset so that
        // the next bundle registered installs the resolver again.
        Engine::AddResetHook([] {
            R().resolverSet = false;
            R().bundles.clear();
        });
    }
    if (!r.resolverSet) {
        r.resolverSet = true;
        AssetResolver::Set(&ResolveStored);
    }
    // Bundles that were released without Unload leave expired entries, which are dropped here.
    std::erase_if(r.bundles, [](const std::weak_ptr<AssetBundle>& w) { return w.expired(); });
    r.bundles.push_back(bundle);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, const std::string& fallbackName) {
    std::string error;
    auto archive = BundleArchive::Open(std::make_shared<const std::string>(std::move(bytes)), error);
    if (!archive) {
        Log::Warning("AssetBundle: cannot open " +
                     (fallbackName.empty() ? std::string("bundle data") : fallbackName) + ": " + error);
        return nullptr;
    }
    return FromArchive(std::move(archive), fallbackName);
}

std::shared_ptr<AssetBundle> AssetBundle::FromArchive(std::shared_ptr<BundleArchive> archive,
                                                      const std::string& source) {
    if (!archive) {
        return nullptr;
    }
    // Moving the archive in the same call is fine: make_shared takes it by reference, so NameFor
    // has read it before the constructor takes it over. The bundle must be owned by a shared_ptr
    // because Decode calls shared_from_this.
    auto b = std::make_shared<AssetBundle>(NameFor(*archive, source), std::move(archive));
    Register(b);
    return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    std::string bytes, error;
    if (!web::LocalFile::ReadPath(path, bytes, error)) {
        Log::Warning("AssetBundle: cannot read " + path + ": " + error);
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), path);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return BundleCache::Download("file:///" + path);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromCacheOrDownload(const std::string& url,
                                                                               Hash128 hash, uint32_t crc) {
    return BundleCache::Fetch(url, hash, crc);
}

std::shared_ptr<Asset> AssetBundle::Decode(size_t index) {
    if (cache_[index]) {
        return cache_[index];
    }
    // The flag is set while an entry's decode is on the call stack. If A refers to B and B back to
    // A, the inner request for A stops here with null instead of recursing without end.
    if (decoding_[index]) {
        Log::Warning("AssetBundle " + name() + ": asset \"" + archive_->assets()[index].name +
                     "\" refers to itself");
        return nullptr;
    }
    const BundleAssetEntry& e = archive_->assets()[index];
    std::string payload, error;
    if (!archive_->Read(index, payload, error)) {
        Log::Warning("AssetBundle " + name() + ": " + error);
        return nullptr;
    }
    decoding_[index] = true;
    // Held weakly, so the callback doesn't extend the bundle's life if it is kept.
    std::weak_ptr<AssetBundle> self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    auto refs = [self](const std::string& asset, const std::string& bundle,
                       const AssetTypeFilter& type) -> std::shared_ptr<Asset> {
        std::shared_ptr<AssetBundle> from;
        auto me = self.lock();
        // A bundle's own name, with or without its variant, means this very bundle. Inside "ui.hd"
        // a reference to "ui" stays here, where FindLoaded could pick another variant of "ui" that
        // was loaded earlier.
        if (bundle.empty() || (me && (bundle == me->name() || bundle == WithoutVariant(me->name())))) {
            from = me;
        } else {
            from = FindLoaded(bundle);
        }
        return from ? std::dynamic_pointer_cast<Asset>(from->LoadAsset(asset, type)) : nullptr;
    };
    std::shared_ptr<Asset> a = AssetDecoders::Decode(e.type, e.name, payload, refs, error);
    decoding_[index] = false;
    if (!a) {
        Log::Warning("AssetBundle " + name() + ": asset \"" + e.name + "\" (" + e.type +
                     ") unreadable: " + error);
        return nullptr;
    }
    // If the bundle was unloaded while the decoder ran, its caches have already been emptied, and
    // storing the asset would fill them again.
    if (isUnloaded()) {
        return nullptr;
    }
    cache_[index] = a;
    produced_.push_back(a);
    return a;
}

std::shared_ptr<Object> AssetBundle::LoadIndex(size_t index, const AssetTypeFilter& type) {
    std::shared_ptr<Asset> a = Decode(index);
    if (!a) {
        return nullptr;
    }
    if (type.accepts(*a)) {
        return a;
    }
    // A texture entry can also serve a request for a sprite. The sprite has its own slot because
    // cache_ holds the texture, and it is kept so that repeated loads give the same object. It
    // also joins produced_, so that Unload can destroy it.
    if (type.wantsSprite && archive_->assets()[index].type == BundleFormat::kTexture2D) {
        if (!sprites_[index]) {
            sprites_[index] = std::dynamic_pointer_cast<Asset>(AssetDecoders::SpriteOfTexture(a));
            if (sprites_[index]) {
                produced_.push_back(sprites_[index]);
            }
        }
        return sprites_[index];
    }
    return nullptr;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& name, const AssetTypeFilter& type) {
    if (!archive_) {
        return nullptr;
    }
    const std::vector<size_t> hits = archive_->Find(name);
    // Entries of the wanted type first, so an image and a sprite of one name each find their own.
    for (size_t i : hits) {
        if (archive_->assets()[i].type == type.name) {
            if (auto o = LoadIndex(i, type)) {
                return o;
            }
        }
    }
    // Entries stored under another type name can still satisfy the filter, such as a texture when
    // a sprite is wanted.
    for (size_t i : hits) {
        if (archive_->assets()[i].type != type.name) {
            if (auto o = LoadIndex(i, type)) {
                return o;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name,
                                                                const AssetTypeFilter& type) {
    return std::make_shared<AssetBundleRequest>(LoadAsset(name, type));
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetTypeFilter& type) {
    std::vector<std::shared_ptr<Object>> out;
    if (!archive_) {
        return out;
    }
    for (size_t i = 0; i < archive_->assets().size(); ++i) {
        if (auto o = LoadIndex(i, type)) {
            out.push_back(std::move(o));
        }
    }
    return out;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (archive_) {
        for (const auto& e : archive_->assets()) {
            out.push_back(e.name);
        }
    }
    return out;
}

bool AssetBundle::Contains(const std::string& name) const {
    return archive_ && !archive_->Find(name).empty();
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        // Assets still held elsewhere are marked destroyed; those already freed no longer lock and
        // are skipped.
        for (auto& w : produced_) {
            if (auto o = w.lock()) {
                o->MarkDestroyed();
            }
        }
    }
    produced_.clear();
    // Assigning nulls keeps the array sizes, so the index of a decode still in progress stays
    // valid.
    cache_.assign(cache_.size(), nullptr);
    sprites_.assign(sprites_.size(), nullptr);
    archive_.reset();
    std::erase_if(R().bundles, [this](const std::weak_ptr<AssetBundle>& w) {
        auto b = w.lock();
        return !b || b.get() == this;
    });
}

void AssetBundle::ReleaseUnusedAssets() {
    for (auto* list : {&cache_, &sprites_}) {
        for (auto& a : *list) {
            // A count of 1 means this array is the only owner. Any other owner, another asset
            // included, keeps the entry cached, so the next load gives the same object.
            if (a && a.use_count() == 1) {
                a.reset();
            }
        }
    }
    // Done after the resets, so the assets just freed have expired and go too.
    std::erase_if(produced_, [](const std::weak_ptr<Object>& w) { return w.expired(); });
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (auto& w : R().bundles) {
        if (auto b = w.lock(); b && !b->isUnloaded()) {
            out.push_back(std::move(b));
        }
    }
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(const std::string& name) {
    const auto all = GetAllLoadedAssetBundles();
    // Each pass covers all bundles before a looser one starts, so an exact name wins over a
    // partial match in a bundle loaded earlier. "x/ui.hd" is found as "x/ui.hd", then as "x/ui",
    // and last as "ui.hd" or "ui".
    for (auto& b : all) {
        if (b->name() == name) {
            return b;
        }
    }
    for (auto& b : all) {
        if (WithoutVariant(b->name()) == name) {
            return b;
        }
    }
    for (auto& b : all) {
        if (LastComponent(b->name()) == name || WithoutVariant(LastComponent(b->name())) == name) {
            return b;
        }
    }
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a separate list of owning pointers, because Unload erases from the registry.
    for (auto& b : GetAllLoadedAssetBundles()) {
        b->Unload(unloadAllObjects);
    }
}

void AssetBundle::ReleaseAllUnusedAssets() {
    for (auto& b : GetAllLoadedAssetBundles()) {
        b->ReleaseUnusedAssets();
    }
}

} // namespace engine
