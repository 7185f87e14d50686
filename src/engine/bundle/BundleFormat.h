#pragma once
// Our asset-bundle file: a zip archive holding "assets.json" and the payload entries.
//
//   {"format": 1, "name": "prefabs-hero",
//    "assets": [{"name": "Hero", "file": "Hero.prefab", "type": "ObjectTemplate", "entry": "Hero.prefab"},
//               {"name": "hero", "file": "hero.png", "type": "Texture2D", "entry": "hero.png"}]}
//
// `name` is what loads ask for; `file` is the source file name, which a load may name instead (so
// "zh_cn.po" finds the text asset "zh_cn" stored from "zh_cn.po.bytes" or "zh_cn.po"). `type` picks
// the decoder (AssetDecoders.h) and `entry` the payload inside the archive. The manifest bundle
// "bundles" holds one asset "AssetBundleManifest" of that type.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct BundleAssetEntry {
    std::string name;
    std::string file;
    std::string type;
    std::string entry;
};

struct BundleFormat {
    static constexpr const char* kAssetsEntry = "assets.json";
    static constexpr int kVersion = 1;
    static constexpr const char* kManifestBundle = "bundles";
    static constexpr const char* kManifestAsset = "AssetBundleManifest";

    // Limits that keep a broken or hostile archive from exhausting memory.
    static constexpr std::size_t kMaxArchiveBytes = std::size_t(1) << 30;
    static constexpr std::size_t kMaxEntryBytes = std::size_t(256) << 20;
    static constexpr std::size_t kMaxAssets = 100000;

    // Decoder names of the payload kinds.
    static constexpr const char* kTexture2D = "Texture2D";
    static constexpr const char* kSprite = "Sprite";
    static constexpr const char* kObjectTemplate = "ObjectTemplate";
    static constexpr const char* kTextAsset = "TextAsset";
    static constexpr const char* kAudioClip = "AudioClip";
    static constexpr const char* kAudioMixer = "AudioMixer";
    static constexpr const char* kMaterial = "Material";
    static constexpr const char* kMesh = "Mesh";
    static constexpr const char* kFont = "Font";
    static constexpr const char* kAnimationClip = "AnimationClip";
    static constexpr const char* kAnimatorController = "AnimatorController";
    static constexpr const char* kLightProbes = "LightProbes";
    static constexpr const char* kManifest = "AssetBundleManifest";
    // Any other type name is a stored asset of a registered type (StoredAssetTypes.h).
};

} // namespace engine
