#include "engine/serial/AssetResolver.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/InlineAssets.h"
#include "engine/serial/InlineMesh.h"

namespace engine {
namespace {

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

State& S() {
    static State s;
    return s;
}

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
    if (!s.resolve) {
        Log::Warning("no asset resolver: asset '" + name + "' of bundle '" + bundle + "' loads as none");
        return nullptr;
    }
    std::shared_ptr<Asset> a = s.resolve(name, bundle, typeName);
    if (!a) {
        Log::Warning("asset '" + name + "' (" + typeName + ") of bundle '" + bundle + "' not found");
        return nullptr;
    }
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
        S().pruneAt = std::max<size_t>(1024, known.size() * 2);
    }
    known[asset.get()] = {asset, std::move(key)};
}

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
    for (auto& [name, codec] : S().codecs) {
        if (codec.accepts && codec.accepts(asset)) {
            return name;
        }
    }
    return std::nullopt;
}

const AssetResolver::InlineCodec* AssetResolver::FindInline(const std::string& typeName) {
    auto& c = S().codecs;
    auto it = c.find(typeName);
    return it == c.end() ? nullptr : &it->second;
}

std::string AssetResolver::TypeName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : type.name();
    std::free(d);
    // Drop namespaces (and nesting) but keep template arguments whole.
    size_t depth = 0, cut = 0;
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
