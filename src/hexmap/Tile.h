#pragma once
// A terrain type of the tile catalogue: name, ids, colour, passability, water, its splat channel and
// texture style, the brush mask it is painted with and its decoration models.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"
#include "engine/serial/ObjectTemplate.h"
#include "hexmap/SplatStyle.h"

namespace Ostrel {

class Tile {
public:
    std::string name = "None";
    int32_t id = 0;
    int32_t bit = 0;
    engine::Color color;
    bool canPass = false;
    bool isWater = false;
    int32_t splatID = 0;
    std::shared_ptr<SplatStyle> splatStyle = std::make_shared<SplatStyle>();
    std::shared_ptr<engine::Texture2D> blendMap;
    std::shared_ptr<engine::Texture2D> rgbTex; // the cached icon, not stored
    std::vector<std::shared_ptr<engine::ObjectTemplate>> decorations;

    bool isMountain() const { return name == "Mountain"; }

    // The splat texture as a 24-bit RGB texture without mip levels, made once and cached. Null when
    // the tile has no splat texture.
    std::shared_ptr<engine::Texture2D> Icon();
    void RefreshIcon() {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
