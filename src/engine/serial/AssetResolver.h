#pragma once
// How stored asset references `{"asset": "name", "bundle": "name"}` meet live assets. The bundle
// layer installs a resolver; until then every stored reference loads as null with a warning.
// Assets that came through the resolver (or were remembered) are written back under the same
// name and bundle; any other asset is written under its own name with an empty bundle, unless an
// inline codec for its type stores it embedded.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Asset.h"
#include "nlohmann/json.hpp"

namespace engine {

struct AssetKey {
    std::string name;
    std::string bundle;
};

class AssetResolver {
public:
    // (asset name, bundle name, declared type name such as "Mesh") -> the asset, or null.
    using Resolve = std::function<std::shared_ptr<Asset>(const std::string& name, const std::string& bundle,
                                                         const std::string& typeName)>;
    // An empty function removes the resolver. Engines reset it when they end.
    static void Set(Resolve resolve);
    static std::shared_ptr<Asset> Find(const std::string& name, const std::string& bundle,
                                       const std::string& typeName);

    // Names a live asset for saving.
    static void Remember(const std::shared_ptr<Asset>& asset, AssetKey key);
    static AssetKey Locate(const Asset& asset);

    // Embedded assets (meshes made in code). Save returns the stored data; Load makes the asset.
    struct InlineCodec {
        std::function<bool(const Asset&)> accepts;
        std::function<nlohmann::ordered_json(const Asset&)> save;
        std::function<std::shared_ptr<Asset>(const nlohmann::ordered_json&)> load;
    };
    static void RegisterInline(const std::string& typeName, InlineCodec codec);
    // The type name under which `asset` is stored inline, or none when it is stored by name.
    static std::optional<std::string> InlineTypeFor(const Asset& asset);
    static const InlineCodec* FindInline(const std::string& typeName);

    // The embedded form of `asset` ({"inline": type, "data": ...}), or none when it is stored by
    // name. While a SaveScope is open, each embedded asset is numbered ("index") and an asset
    // embedded again is stored as {"inline": type, "same": index}: an asset that many owners
    // share (a map's control texture in every chunk material) is stored once.
    static std::optional<nlohmann::ordered_json> SaveInline(const Asset& asset);
    // The asset of an embedded form. While a LoadScope is open, the forms of one "index" make one
    // asset, so what was shared when saved is shared again. Throws std::runtime_error when the
    // form cannot be made (unknown kind, no data, a "same" with no such asset in its file).
    static std::shared_ptr<Asset> LoadInline(const nlohmann::ordered_json& embedded);

    // One stored file being written: open around the whole save, so its numbering spans it.
    class SaveScope {
    public:
        SaveScope();
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;
        struct State;

    private:
        std::unique_ptr<State> state_;
        State* previous_;
    };
    // One stored file being read. `file` is its whole stored form: an asset met as "same" before
    // its first form was read (fields load in another order than they were written) is looked up
    // in it.
    class LoadScope {
    public:
        explicit LoadScope(const nlohmann::ordered_json* file);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
        struct State;

    private:
        std::unique_ptr<State> state_;
        State* previous_;
    };

    // "engine::Mesh" -> "Mesh".
    static std::string TypeName(const std::type_info& type);
};

} // namespace engine
