#pragma once
// Payload decoders of the bundle format, by type name (BundleFormat.h):
//   Texture2D            PNG or JPEG
//   Sprite               JSON {"texture": ref, "rect": [x, y, w, h], "pivot": [0.5, 0.5] (normalised),
//                        "pixelsPerUnit": 100, "border": [l, b, r, t]}; rect defaults to the whole texture
//   ObjectTemplate       JSON template (TemplateWriter.h)
//   TextAsset            any bytes (.lua, .po, .xml, .bytes, ...)
//   AudioClip            RIFF/WAVE PCM
//   AudioMixer           JSON {"master": "Master", "groups": ["Master/Music", ...], "volumes": {path: dB},
//                        "parameters": {name: value}}
//   Material             JSON {"shader": name, "renderQueue": -1, "textures": {prop: ref or
//                        {"texture": ref, "offset": [x, y], "scale": [x, y]}}, "colors": {prop: [r, g, b,
//                        a]}, "vectors": {prop: [x, y, z, w]}, "floats": {prop: v}, "keywords": [...]}
//   Mesh                 JSON in the embedded mesh form (InlineMesh.h, the "data" object)
//   Font                 JSON {"fontSize", "lineHeight", "ascent", "material": ref, "characters": [{"index",
//                        "advance", "minX", "maxX", "minY", "maxY", "uv": [u0, v0, u1, v1]}]}
//   AnimationClip        JSON {"length", "frameRate", "wrapMode", "loop", "legacy", "events": [{"time",
//                        "functionName", "stringParameter", "floatParameter", "intParameter"}],
//                        "curves": [{"path", "type", "property", "keys": [{"time", "value", "inTangent",
//                        "outTangent"}], "preWrapMode", "postWrapMode"}]}
//   AnimatorController   JSON {"parameters": [{"name", "type", "defaultFloat", "defaultInt", "defaultBool"}],
//                        "states": [{"name", "motion": ref, "speed", "tag"}], "defaultState": name}
//   LightProbes          JSON {"positions": [x, y, z, ...], "coefficients": [[27 floats], ...]}
//   AssetBundleManifest  JSON (AssetBundleManifest.h)
//   anything else        a stored asset of a registered type (StoredAssetTypes.h)
// A ref is {"asset": name, "bundle": name} or a plain name, meaning an asset of the same bundle.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/bundle/AssetTypeFilter.h"
#include "nlohmann/json.hpp"

namespace engine {

class AssetDecoders {
public:
    // Finds a referenced asset: (asset name, bundle name or "" for the decoding bundle, wanted type).
    using RefResolver = std::function<std::shared_ptr<Asset>(
        const std::string& name, const std::string& bundle, const AssetTypeFilter& type)>;

    // The decoded asset named `name`, or null with the reason in `error`. Never throws.
    static std::shared_ptr<Asset> Decode(const std::string& type, const std::string& name,
                                         const std::string& payload, const RefResolver& refs,
                                         std::string& error);

    // A sprite over the whole texture, pivot at the centre, 100 pixels per unit: what an image
    // imported as a sprite gives.
    static std::shared_ptr<Asset> SpriteOfTexture(const std::shared_ptr<Asset>& texture);

    // A material from its payload form; texture references may also be embedded textures
    // ({"inline": ..., "data": ...}). Throws std::runtime_error on a malformed payload.
    static std::shared_ptr<Asset> DecodeMaterial(const std::string& name, const nlohmann::ordered_json& j,
                                                 const RefResolver& refs);

    // The JSON payload kinds whose references name other bundles (the packer reads them).
    static bool IsJsonType(const std::string& type);
};

} // namespace engine
