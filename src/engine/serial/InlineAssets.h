#pragma once
// Embedded forms of textures and materials made at run time (a map's control texture, the copies
// of materials its pieces draw with), so a saved map keeps them:
//
//   {"inline": "Texture2D", "data": {"name", "width", "height", "format", "mipChain", "filter",
//    "wrapU", "wrapV", "png": base64 PNG}}
//   {"inline": "Material", "data": the material payload form of the bundles (AssetDecoders.h), its
//    textures as references or embedded textures}
//
// 8-bit formats round-trip exactly; float textures keep 8 bits per channel. Within one stored file a
// texture that several materials draw with is embedded once (AssetResolver::SaveInline).
#include "engine/serial/AssetResolver.h"

namespace engine {

class InlineAssets {
public:
    static AssetResolver::InlineCodec TextureCodec();
    static AssetResolver::InlineCodec MaterialCodec();
};

} // namespace engine
