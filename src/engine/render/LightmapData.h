#pragma once
// One baked lightmap: its colour, directional and shadow-mask textures, each may be absent.
#include <memory>

namespace engine {

class Texture2D;

struct LightmapData {
    std::shared_ptr<Texture2D> lightmapColor;
    std::shared_ptr<Texture2D> lightmapDir;
    std::shared_ptr<Texture2D> shadowMask;
};

} // namespace engine
