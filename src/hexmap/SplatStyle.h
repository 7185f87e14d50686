#pragma once
// The splat texture style of a tile. Two styles are equal when their textures have the same name.
#include <cstdint>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class SplatStyle {
public:
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::Texture2D> normalMap;
    engine::Vec2 tileSize;
    engine::Vec2 tileOffset;

    // A style without a texture compares and hashes as a texture with the empty name.
    bool Equals(const SplatStyle* other) const;
    int32_t GetHashCode() const;
    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
