/*
 * Ties live assets to their stored form in two ways: by name and bundle, or embedded as JSON
 * through a codec. Find asks the installed resolver and remembers the result, so Locate can give
 * back the same key when the asset is saved. An asset with no live entry in that table may instead
 * go through SaveInline, which uses the first codec that accepts it; LoadInline reverses this.
 * Resolver, table and codecs live in one process-wide State, while the numbering that keeps shared
 * embedded assets shared lives in the save or load scope open on the current thread.
 */
#include "engine/serial/AssetResolver.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Font.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/InlineAssets.h"
#include "engine/serial/InlineMesh.h"

namespace engine {
namespace {

// The weak pointer keeps the table from owning assets, and shows when the address used as key
// belonged to an asset that is gone.
struct Remembered {
    std::weak_ptr<Asset> asset;
    AssetKey key;
};

struct State {
    AssetResolver::Resolve resolve;
    std::unordered_map<const Asset*, Remembered> known;
    std::map<std::string, AssetResolver::InlineCodec> codecs; // ordered: stable choice of codec
    size_t pruneAt = 1024;
    bool hooked = false;
    State() {
        codecs["Mesh"] = InlineMesh::Codec();
        codecs["Texture2D"] = InlineAssets::TextureCodec();
        codecs["Material"] = InlineAssets::MaterialCodec();
    }
};

// Built on the first call, so code that runs during static initialisation can already register
// codecs.
State& S() {
    static State s;
    return s;
}

// Adds the reset hook once; hooked is never cleared. A reset drops the resolver and the remembered
// keys but keeps the codecs.
void HookReset() {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddResetHook([] {
            S().resolve = nullptr;
            S().known.clear();
        });
    }
}

} // namespace

void AssetResolver::Set(Resolve resolve) {
    HookReset();
    S().resolve = std::move(resolve);
}

std::shared_ptr<Asset> AssetResolver::Find(const std::string& name, const std::string& bundle,
                                           const std::string& typeName) {
    State& s = S();
    // The built-in fonts ship with the executable: templates find them by name, with or without a
    // resolver.
    if (typeName == "Font") {
        if (auto font = Font::BuiltIn(name)) {
            return font;
        }
    }
    if (!s.resolve) {
        Log::Warning("no asset resolver: asset '" + name + "' of bundle '" + bundle + "' loads as none");
        return nullptr;
    }
    std::shared_ptr<Asset> a = s.resolve(name, bundle, typeName);
    if (!a) {
        Log::Warning("asset '" + name + "' (" + typeName + ") of bundle '" + bundle + "' not found");
        return nullptr;
    }
    // Built-in fonts returned above skip this step, so Find leaves no key for them.
    Remember(a, {name, bundle});
    return a;
}

void AssetResolver::Remember(const std::shared_ptr<Asset>& asset, AssetKey key) {
    if (!asset) {
        return;
    }
    HookReset();
    auto& known = S().known;
    // Drop entries of freed assets now and then, so a long session does not grow the table.
    if (known.size() >= S().pruneAt) {
        for (auto it = known.begin(); it != known.end();) {
            it = it->second.asset.expired() ? known.erase(it) : std::next(it);
        }
        // The limit follows the survivors, so sweeps stay rare: 900 live entries put the next
        // sweep at 1800, while 300 leave it at 1024.
        S().pruneAt = std::max<size_t>(1024, known.size() * 2);
    }
    // Overwrites an older entry at this address, whether it is a stale one of a freed asset or an
    // earlier key of the same asset.
    known[asset.get()] = {asset, std::move(key)};
}

// An address can be reused after its asset is freed, so an entry counts only while its weak
// pointer still locks to this very asset. A stale entry is erased and the asset goes by its own
// name with an empty bundle.
AssetKey AssetResolver::Locate(const Asset& asset) {
    auto& known = S().known;
    if (auto it = known.find(&asset); it != known.end()) {
        if (auto live = it->second.asset.lock(); live && live.get() == &asset) {
            return it->second.key;
        }
        known.erase(it);
    }
    return {asset.name(), ""};
}

void AssetResolver::RegisterInline(const std::string& typeName, InlineCodec codec) {
    S().codecs[typeName] = std::move(codec);
}

std::optional<std::string> AssetResolver::InlineTypeFor(const Asset& asset) {
    // Assets known by name are always stored by name.
    auto& known = S().known;
    if (auto it = known.find(&asset); it != known.end() && !it->second.asset.expired()) {
        return std::nullopt;
    }
    // Goes through the codecs in name order, so when two accept the same asset the alphabetically
    // earlier name wins.
    for (auto& [name, codec] : S().codecs) {
        if (codec.accepts && codec.accepts(asset)) {
            return name;
        }
    }
    return std::nullopt;
}

// The pointer stays valid while other codecs are registered, as map nodes do not move; registering
// the same name again changes the codec it points to.
const AssetResolver::InlineCodec* AssetResolver::FindInline(const std::string& typeName) {
    auto& c = S().codecs;
    auto it = c.find(typeName);
    return it == c.end() ? nullptr : &it->second;
}

struct AssetResolver::SaveScope::State {
    std::unordered_map<const Asset*, int64_t> index;
    // Held until the save ends, so no address is reused by another asset meanwhile.
    std::vector<std::shared_ptr<const Object>> held;
};

struct AssetResolver::LoadScope::State {
    using Json = nlohmann::ordered_json;
    // Not owned: the JSON must outlive the scope and stay unchanged, because forms keeps pointers
    // into it.
    const Json* file = nullptr;
    struct Loaded {
        Json kind;
        std::shared_ptr<Asset> asset;
    };
    std::unordered_map<int64_t, Loaded> loaded;
    std::unordered_map<int64_t, const Json*> forms;
    bool indexed = false;
    // Numbers whose codec is running right now, used to detect cycles and to limit nesting.
    std::unordered_set<int64_t> loading;

    // The asset already made for `n`, or null; throws when it is of another kind than asked for.
    std::shared_ptr<Asset> Find(int64_t n, const Json& kind) const {
        auto it = loaded.find(n);
        if (it == loaded.end()) {
            return nullptr;
        }
        if (it->second.kind != kind) {
            throw std::runtime_error("embedded asset " + std::to_string(n) + " is of another kind");
        }
        return it->second.asset;
    }
};

namespace {

// The innermost scope open on this thread, or null. Each scope restores the one before it when it
// ends, so scopes must close in the reverse order of opening.
thread_local AssetResolver::SaveScope::State* tSaving = nullptr;
thread_local AssetResolver::LoadScope::State* tLoading = nullptr;

using Json = nlohmann::ordered_json;

constexpr size_t kMaxNesting = 16;

// The numbered first forms of a stored file, found in one walk (a list, not recursion: stored
// trees may nest deeply).
void IndexForms(AssetResolver::LoadScope::State& s) {
    // Set before the null check, so a scope without a file is not indexed again on each lookup.
    s.indexed = true;
    if (!s.file) {
        return;
    }
    std::vector<const Json*> todo{s.file};
    while (!todo.empty()) {
        const Json* j = todo.back();
        todo.pop_back();
        if (j->is_object()) {
            auto in = j->find("inline");
            auto index = j->find("index");
            if (in != j->end() && in->is_string() && index != j->end() && index->is_number_integer() &&
                j->contains("data")) {
                // Only forms that carry data get here, not "same" references. If a number occurs
                // twice, emplace keeps the form the walk met first.
                s.forms.emplace(index->get<int64_t>(), j);
            }
            for (const auto& member : *j) {
                if (member.is_structured()) {
                    todo.push_back(&member);
                }
            }
        } else if (j->is_array()) {
            for (const auto& element : *j) {
                if (element.is_structured()) {
                    todo.push_back(&element);
                }
            }
        }
    }
}

const AssetResolver::InlineCodec& CodecOf(const Json& embedded) {
    auto in = embedded.find("inline");
    const AssetResolver::InlineCodec* codec =
        in != embedded.end() && in->is_string() ? AssetResolver::FindInline(in->get<std::string>()) : nullptr;
    if (!codec || !codec->load) {
        throw std::runtime_error("embedded asset of an unknown kind");
    }
    return *codec;
}

} // namespace

AssetResolver::SaveScope::SaveScope() : state_(std::make_unique<State>()), previous_(tSaving) {
    tSaving = state_.get();
}

AssetResolver::SaveScope::~SaveScope() {
    tSaving = previous_;
}

AssetResolver::LoadScope::LoadScope(const nlohmann::ordered_json* file)
    : state_(std::make_unique<State>()), previous_(tLoading) {
    state_->file = file;
    tLoading = state_.get();
}

AssetResolver::LoadScope::~LoadScope() {
    tLoading = previous_;
}

// Without an open SaveScope the form has neither "index" nor "same", and the full data is written
// each time.
std::optional<nlohmann::ordered_json> AssetResolver::SaveInline(const Asset& asset) {
    const std::optional<std::string> type = InlineTypeFor(asset);
    if (!type) {
        return std::nullopt;
    }
    Json j = Json::object();
    j["inline"] = *type;
    if (SaveScope::State* s = tSaving) {
        if (auto it = s->index.find(&asset); it != s->index.end()) {
            j["same"] = it->second;
            return j;
        }
        // Numbers count up from 0 in the order assets are met. A shared texture met first gets
        // "index" 0, and its next use is written as "same" 0.
        const auto n = static_cast<int64_t>(s->index.size());
        // Entered before the codec runs, so assets embedded within this one take later numbers and
        // a reference back to it becomes "same" instead of endless recursion.
        s->index.emplace(&asset, n);
        // The lock gives null for an asset that no shared_ptr owns; such an asset is numbered but
        // not held.
        if (auto owner = asset.weak_from_this().lock()) {
            s->held.push_back(std::move(owner));
        }
        j["index"] = n;
    }
    // No null check is needed: InlineTypeFor took this name from the same codec table.
    j["data"] = FindInline(*type)->save(asset);
    return j;
}

std::shared_ptr<Asset> AssetResolver::LoadInline(const nlohmann::ordered_json& embedded) {
    const InlineCodec& codec = CodecOf(embedded);
    LoadScope::State* s = tLoading;
    if (auto same = embedded.find("same"); same != embedded.end()) {
        if (!same->is_number_integer()) {
            throw std::runtime_error("embedded asset: \"same\" must be an integer");
        }
        const int64_t n = same->get<int64_t>();
        if (!s) {
            throw std::runtime_error("embedded asset " + std::to_string(n) + " of another file");
        }
        if (auto loaded = s->Find(n, embedded.at("inline"))) {
            return loaded;
        }
        // The file is walked only when a "same" comes up before its asset was made, so files read
        // in written order skip that cost.
        if (!s->indexed) {
            IndexForms(*s);
        }
        auto form = s->forms.find(n);
        if (form == s->forms.end()) {
            throw std::runtime_error("no embedded asset " + std::to_string(n) + " in this file");
        }
        if (form->second->at("inline") != embedded.at("inline")) {
            throw std::runtime_error("embedded asset " + std::to_string(n) + " is of another kind");
        }
        // Making the asset now records it under n, so when its first form is read in its own place
        // the lookup below returns this same asset.
        return LoadInline(*form->second);
    }
    auto data = embedded.find("data");
    if (data == embedded.end()) {
        throw std::runtime_error("embedded asset without its data");
    }
    auto index = embedded.find("index");
    // Without a scope or a number there is nothing to share by, so each call makes a new asset.
    if (!s || index == embedded.end() || !index->is_number_integer()) {
        return codec.load(*data);
    }
    const int64_t n = index->get<int64_t>();
    if (auto loaded = s->Find(n, embedded.at("inline"))) {
        return loaded;
    }
    // Catches a cycle: if the data of form 0 holds "same" 0, the lookup leads back here while 0 is
    // still loading.
    if (s->loading.count(n)) {
        throw std::runtime_error("embedded asset " + std::to_string(n) + " contains itself");
    }
    // A material holds textures; a chain of forms each naming the next (read ahead of their
    // place) would otherwise recurse as deep as the file is long.
    if (s->loading.size() >= kMaxNesting) {
        throw std::runtime_error("embedded assets nested deeper than " + std::to_string(kMaxNesting));
    }
    s->loading.insert(n);
    std::shared_ptr<Asset> a;
    try {
        a = codec.load(*data);
    } catch (...) {
        // Without this, a later try at the same number would be reported as containing itself.
        s->loading.erase(n);
        throw;
    }
    s->loading.erase(n);
    s->loaded.emplace(n, LoadScope::State::Loaded{embedded.at("inline"), a});
    return a;
}

std::string AssetResolver::TypeName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : type.name();
    // The demangled buffer comes from malloc, so free must release it; after a failure d is null
    // and free does nothing.
    std::free(d);
    // Drop namespaces (and nesting) but keep template arguments whole.
    size_t depth = 0, cut = 0;
    // A "::" moves the cut only outside angle brackets: "engine::Ref<engine::Mesh>" is cut at 8
    // and gives "Ref<engine::Mesh>".
    for (size_t i = 0; i < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<') {
            ++depth;
        } else if (ch == '>') {
            --depth;
        } else if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            cut = i + 2;
        }
    }
    return full.substr(cut);
}

} // namespace engine
