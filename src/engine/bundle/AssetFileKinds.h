#pragma once
// Which decoder a source file goes to, by its extension, and the asset name it gets:
//   .png .jpg .jpeg -> Texture2D      .prefab -> ObjectTemplate   .mat -> Material
//   .mesh -> Mesh                     .sprite -> Sprite           .font -> Font
//   .anim -> AnimationClip            .controller -> AnimatorController
//   .mixer -> AudioMixer              .probes -> LightProbes      .wav -> AudioClip
//   .asset -> a stored asset (its type is the payload's "type")
//   anything else -> TextAsset
// The name is the file name without its last extension ("zh_cn.po.bytes" -> "zh_cn.po",
// "Hero.prefab" -> "Hero"); a file name that starts with its only "." keeps it whole.
#include <string>
#include <vector>

namespace engine {

class AssetFileKinds {
public:
    // `fileName` is the last path component. `type` is empty for ".asset" (read the payload).
    static void Classify(const std::string& fileName, std::string& type, std::string& assetName);
    // Extensions tried, in order, when a file is looked up by its name without extension.
    static const std::vector<std::string>& Extensions();
};

} // namespace engine
