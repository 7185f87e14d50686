#pragma once
// The asset "AssetBundleManifest" of the manifest bundle: every bundle with its content hash, its
// direct and full (all levels) dependency lists and its variant. Names are full names ("fonts.zh_cn"
// for the variant "zh_cn" of "fonts"), in the order the manifest lists them.
//
//   {"bundles": [{"name": "fonts.zh_cn", "variant": "zh_cn", "hash": "<32 hex digits>",
//                 "dependencies": [...], "allDependencies": [...]}]}
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/bundle/Hash128.h"

namespace engine {

class AssetBundleManifest : public Asset {
public:
    struct Entry {
        std::string name;
        std::string variant;
        Hash128 hash;
        std::vector<std::string> dependencies;
        std::vector<std::string> allDependencies;
    };

    AssetBundleManifest();
    ~AssetBundleManifest() override;
    std::string typeName() const override { return "AssetBundleManifest"; }

    // Null with the reason on malformed text.
    static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string& error);
    // The stored form (entries in the order given; the same entries give the same text).
    static std::string Write(const std::vector<Entry>& entries);
    void SetEntries(std::vector<Entry> entries);
    // Fills each entry's full dependency list from the direct ones: depth first, each dependency
    // before its own, every bundle once. False (naming the bundles) on a cycle or an unknown name.
    static bool FillAllDependencies(std::vector<Entry>& entries, std::string& error);

    const std::vector<std::string>& GetAllAssetBundles() const { return all_; }
    const std::vector<std::string>& GetAllAssetBundlesWithVariant() const { return withVariant_; }
    // Empty for a bundle the manifest does not list.
    const std::vector<std::string>& GetDirectDependencies(const std::string& name) const;
    const std::vector<std::string>& GetAllDependencies(const std::string& name) const;
    Hash128 GetAssetBundleHash(const std::string& name) const;
    const Entry* Find(const std::string& name) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::vector<std::string> all_;
    std::vector<std::string> withVariant_;
    std::unordered_map<std::string, size_t> index_;
};

} // namespace engine
