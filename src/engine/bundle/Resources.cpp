/*
 * Loads assets from files below a root folder and keeps them by relative path. Load tries each
 * known extension in turn, taking a kept asset or decoding the file through DecodeFile, whose
 * references can call Load again; UnloadUnusedAssets drops what only the table holds. The table
 * has no lock, so calls must not overlap between threads.
 */
#include "engine/bundle/Resources.h"

#include <filesystem>
#include <map>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/bundle/AssetFileKinds.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/LocalFile.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

struct State {
    std::string root;
    // (path with extension) -> decoded asset; sprites made from images under "path#sprite".
    std::map<std::string, std::shared_ptr<Asset>> loaded;
    bool hooked = false;
};

State& S() {
    static State s;
    if (!s.hooked) {
        // Set before the hook is added, because the hook calls S() itself and must be added once.
        s.hooked = true;
        Engine::AddResetHook([] {
            S().root.clear();
            S().loaded.clear();
        });
    }
    return s;
}

// Walks the parts between slashes and refuses one that is exactly "..": "a/../b" fails at its
// second part, while "a..b" passes.
bool SafeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) {
            end = p.size();
        }
        if (p.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<Asset> DecodeFile(const std::string& rel, const std::string& full) {
    std::string payload, error;
    if (!web::LocalFile::ReadPath(full, payload, error)) {
        return nullptr;
    }
    std::string type, name;
    const size_t slash = rel.rfind('/');
    AssetFileKinds::Classify(slash == std::string::npos ? rel : rel.substr(slash + 1), type, name);
    if (type.empty()) {
        // Parsed without exceptions: a payload that is not JSON gives a discarded value, which is
        // no object, so the type stays empty.
        auto j = nlohmann::json::parse(payload, nullptr, false);
        if (j.is_object() && j.contains("type") && j["type"].is_string()) {
            type = j["type"].get<std::string>();
        }
    }
    auto refs = [](const std::string& asset, const std::string& bundle,
                   const AssetTypeFilter& t) -> std::shared_ptr<Asset> {
        if (bundle.empty()) {
            return std::dynamic_pointer_cast<Asset>(Resources::Load(asset, t));
        }
        // No bundle is loaded from here: when FindLoaded gives none, the reference is null.
        auto b = AssetBundle::FindLoaded(bundle);
        return b ? std::dynamic_pointer_cast<Asset>(b->LoadAsset(asset, t)) : nullptr;
    };
    auto a = AssetDecoders::Decode(type, name, payload, refs, error);
    if (!a) {
        Log::Warning("Resources: " + rel + " unreadable: " + error);
    }
    return a;
}

} // namespace

std::string Resources::root() {
    const State& s = S();
    return s.root.empty() ? Application::dataPath() + "/Resources" : s.root;
}

void Resources::SetRoot(const std::string& folder) {
    S().root = folder;
    // Keys are relative to the root, so kept assets would otherwise answer for files of the new
    // folder.
    S().loaded.clear();
}

std::shared_ptr<Object> Resources::Load(const std::string& path, const AssetTypeFilter& type) {
    if (!SafeRelative(path)) {
        return nullptr;
    }
    State& s = S();
    const std::string base = root() + "/";
    std::error_code ec;
    for (const std::string& ext : AssetFileKinds::Extensions()) {
        const std::string rel = path + ext;
        std::shared_ptr<Asset> a;
        if (auto it = s.loaded.find(rel); it != s.loaded.end()) {
            a = it->second;
        } else {
            if (!std::filesystem::is_regular_file(base + rel, ec)) {
                continue;
            }
            a = DecodeFile(rel, base + rel);
            if (!a) {
                continue;
            }
            // Kept even if the type test below refuses it, so a later load asking for another type
            // need not decode it again.
            s.loaded[rel] = a;
        }
        if (type.accepts(*a)) {
            return a;
        }
        if (type.wantsSprite) {
            const std::string key = rel + "#sprite";
            auto& sprite = s.loaded[key];
            if (!sprite) {
                sprite = AssetDecoders::SpriteOfTexture(a);
            }
            if (sprite) {
                return sprite;
            }
            // Removes the empty slot that operator[] made, so the table holds no null pointers.
            s.loaded.erase(key);
        }
    }
    return nullptr;
}

void Resources::UnloadUnusedAssets() {
    auto& loaded = S().loaded;
    // Sprites hold their textures: drop them first so a texture only they held goes too.
    for (int pass = 0; pass < 2; ++pass) {
        // A count of 1 means only the table holds it. "gold.png" sorts before "gold.png#sprite"
        // and still counts 2 in the first pass; the sprite goes there, the texture falls to 1 and
        // goes in the second.
        for (auto it = loaded.begin(); it != loaded.end();) {
            it = it->second.use_count() == 1 ? loaded.erase(it) : std::next(it);
        }
    }
    AssetBundle::ReleaseAllUnusedAssets();
}

} // namespace engine
