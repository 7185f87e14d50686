/*
 * Derives a tile's icon from its splat texture on first request and lists the fields that are
 * stored.
 */
#include "hexmap/Tile.h"

namespace Ostrel {

std::shared_ptr<engine::Texture2D> Tile::Icon() {
    // The cache is checked first, so a later change of splatStyle does not alter an icon already
    // made. A null result is not cached, and a texture assigned later still yields one.
    if (rgbTex) {
        return rgbTex;
    }
    const std::shared_ptr<engine::Texture2D> source = splatStyle ? splatStyle->texture : nullptr;
    if (!source) {
        return nullptr;
    }
    auto icon = std::make_shared<engine::Texture2D>(source->width(), source->height(),
                                                    engine::TextureFormat::RGB24, false);
    icon->SetPixels(source->GetPixels());
    icon->Apply();
    rgbTex = icon;
    return rgbTex;
}

void Tile::Visit(engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("id", id);
    v.Field("bit", bit);
    v.Field("color", color);
    v.Field("canPass", canPass);
    v.Field("isWater", isWater);
    v.Field("splatID", splatID);
    v.Field("splatStyle", splatStyle);
    v.Field("blendMap", blendMap);
    v.Field("decorations", decorations);
}

} // namespace Ostrel
