/*
 * Maps source file names to asset types through a fixed extension table, with text as the type for
 * extensions not listed. Classify splits a name into type and asset name; Extensions serves the
 * opposite direction, from a bare name to candidate files.
 */
#include "engine/bundle/AssetFileKinds.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/bundle/BundleFormat.h"

namespace engine {
namespace {

const std::map<std::string, std::string>& Table() {
    static const std::map<std::string, std::string> t = {
        {".png", BundleFormat::kTexture2D},      {".jpg", BundleFormat::kTexture2D},
        {".jpeg", BundleFormat::kTexture2D},     {".prefab", BundleFormat::kObjectTemplate},
        {".mat", BundleFormat::kMaterial},       {".mesh", BundleFormat::kMesh},
        {".sprite", BundleFormat::kSprite},      {".font", BundleFormat::kFont},
        {".anim", BundleFormat::kAnimationClip}, {".controller", BundleFormat::kAnimatorController},
        {".mixer", BundleFormat::kAudioMixer},   {".probes", BundleFormat::kLightProbes},
        {".wav", BundleFormat::kAudioClip},      {".asset", ""},
    };
    return t;
}

} // namespace

void AssetFileKinds::Classify(const std::string& fileName, std::string& type, std::string& assetName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        type = BundleFormat::kTextAsset;
        assetName = fileName;
        return;
    }
    std::string ext = fileName.substr(dot);
    // Only the extension is lowered, so "Hero.PNG" becomes a texture named "Hero" with its
    // capitals kept. The unsigned char parameter matters because tolower is undefined for negative
    // values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    assetName = fileName.substr(0, dot);
    auto it = Table().find(ext);
    type = it == Table().end() ? BundleFormat::kTextAsset : it->second;
}

const std::vector<std::string>& AssetFileKinds::Extensions() {
    // The order decides which file is tried first. Extensions from ".bytes" on are absent from
    // Table, so Classify treats them as text.
    static const std::vector<std::string> exts = {
        ".png",   ".jpg",  ".jpeg",       ".prefab", ".mat",    ".mesh", ".sprite",
        ".font",  ".anim", ".controller", ".mixer",  ".probes", ".wav",  ".asset",
        ".bytes", ".txt",  ".json",       ".xml",    ".lua",    ".po",   ".csv"};
    return exts;
}

} // namespace engine
