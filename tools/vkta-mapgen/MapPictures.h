#pragma once
// The map's pictures, drawn in software from the cells: "<Name>_preview" (the map at the minimap's
// aspect, 256 texels on its longer side) and "<Name>_mini" (256 x 256, the picture centred on
// transparent black). A texel shows its cell's tile colour, lightened toward white by 12 % per
// elevation level (the default tile's colour where no cell is); buildings are 3 x 3 dots in their
// team's colour.
#include <memory>

#include "engine/assets/Texture2D.h"

namespace Ostrel {
class HexMap;
}

namespace mapgen {

struct PictureSize {
    int width;
    int height;
};
// 256 on the longer side, the other truncated from the aspect worldWidth / worldLength.
PictureSize PreviewSize(float worldWidth, float worldLength);

std::shared_ptr<engine::Texture2D> DrawPreview(const Ostrel::HexMap& map);
std::shared_ptr<engine::Texture2D> DrawMini(const engine::Texture2D& preview);

// The texture as PNG bytes (rows written top first).
std::string EncodePng(const engine::Texture2D& texture);

} // namespace mapgen
