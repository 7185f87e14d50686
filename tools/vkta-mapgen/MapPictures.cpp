/*
 * Draws the map's pictures in memory and encodes them as PNG. DrawPreview samples the cells at
 * each texel and then paints building dots on top, DrawMini centres that finished picture on a
 * square, and EncodePng turns either texture into bytes. Pixel rows run from z = 0 upward until
 * EncodePng reverses them.
 */
#include "MapPictures.h"

#include <algorithm>

#include "engine/assets/ImageCodec.h"
#include "engine/math/Color32.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/PassProperty.h"
#include "hexmap/VillageProperty.h"

namespace mapgen {

using engine::Color;

namespace {

// Kinds without an owner (bridges) show as neutral.
int TeamOf(const Ostrel::BuildingProperty& b) {
    // The owner's team is a field of each concrete kind, so the kind has to be found by casting.
    if (const auto* c = dynamic_cast<const Ostrel::CityProperty*>(&b)) {
        return c->team;
    }
    if (const auto* v = dynamic_cast<const Ostrel::VillageProperty*>(&b)) {
        return v->team;
    }
    if (const auto* p = dynamic_cast<const Ostrel::PassProperty*>(&b)) {
        return p->team;
    }
    if (const auto* o = dynamic_cast<const Ostrel::CommonProperty*>(&b)) {
        return o->team;
    }
    return 0;
}

} // namespace

PictureSize PreviewSize(float worldWidth, float worldLength) {
    const float a = worldWidth / worldLength;
    if (a > 1.0f) {
        // A world of 200 x 100 has aspect 2 and gives 256 x 128; 100 x 200 gives 128 x 256. A
        // square takes the second branch, with 256 on both sides. The lower limit of 1 keeps a
        // very long, thin map from getting a side of 0.
        return {256, std::max(1, static_cast<int>(256.0f / a))};
    }
    return {std::max(1, static_cast<int>(256.0f * a)), 256};
}

std::shared_ptr<engine::Texture2D> DrawPreview(const Ostrel::HexMap& map) {
    const PictureSize size = PreviewSize(map.worldWidth, map.worldLength);
    auto tex = std::make_shared<engine::Texture2D>(size.width, size.height, engine::TextureFormat::RGBA32, false);
    // Opaque black remains only when there is no catalogue or it lacks the default tile.
    Color fallback(0.0f, 0.0f, 0.0f, 1.0f);
    if (map.tileConfig) {
        if (const auto t = map.tileConfig->TryGetTileByIndex(map.m_DefaultTile)) {
            fallback = t->color;
        }
    }
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<Color> pixels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    for (int j = 0; j < size.height; ++j) {
        for (int i = 0; i < size.width; ++i) {
            // The half texel samples the middle: on a world 512 wide drawn 256 wide, texel 0 reads
            // x = 1 and texel 255 reads x = 511, so no sample sits on the border.
            const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(size.width) * map.worldWidth;
            const float z = (static_cast<float>(j) + 0.5f) / static_cast<float>(size.height) * map.worldLength;
            Color c = fallback;
            if (const Ostrel::HexGrid* g = map.GetGrid(engine::Vec3(x, 0.0f, z))) {
                const auto tile = g->tile();
                c = tile ? tile->color : fallback;
                // Elevation 3 mixes in 0.36 of white. Texels without a cell are not lightened.
                c = Color::Lerp(c, white, 0.12f * static_cast<float>(g->m_Elevation));
            }
            // The lerp also mixes alpha, and tile colours may carry their own, so the picture is
            // made opaque here.
            c.a = 1.0f;
            pixels[static_cast<size_t>(j) * static_cast<size_t>(size.width) + static_cast<size_t>(i)] = c;
        }
    }
    // Building dots over the cells' centres.
    for (const auto& ref : map.grids) {
        const Ostrel::HexGrid* g = ref.get();
        if (!g || !g->buildProperty) {
            continue;
        }
        const int team = TeamOf(*g->buildProperty);
        // A team without an entry in the colour table gets no dot; the check also guards the index
        // used below.
        if (team < 0 || team >= static_cast<int>(EditorConfig::teamColors.size())) {
            continue;
        }
        const engine::Vec3 centre = g->m_Coord.WorldCoord();
        // World position scaled to texels and truncated: a centre at 25 of 100 on a picture 256
        // wide is texel 64.
        const int ci = static_cast<int>(centre.x / map.worldWidth * static_cast<float>(size.width));
        const int cj = static_cast<int>(centre.z / map.worldLength * static_cast<float>(size.height));
        for (int dj = -1; dj <= 1; ++dj) {
            for (int di = -1; di <= 1; ++di) {
                const int i = ci + di;
                const int j = cj + dj;
                // Clips the dot at the edge: around texel 0, the column at -1 is dropped and two
                // remain.
                if (i >= 0 && j >= 0 && i < size.width && j < size.height) {
                    pixels[static_cast<size_t>(j) * static_cast<size_t>(size.width) + static_cast<size_t>(i)] =
                        EditorConfig::teamColors[static_cast<size_t>(team)];
                }
            }
        }
    }
    tex->SetPixels(pixels);
    tex->Apply(false);
    return tex;
}

std::shared_ptr<engine::Texture2D> DrawMini(const engine::Texture2D& preview) {
    auto mini = std::make_shared<engine::Texture2D>(256, 256, engine::TextureFormat::RGBA32, false);
    std::vector<Color> pixels(256 * 256, Color(0.0f, 0.0f, 0.0f, 0.0f));
    // A 256 x 128 preview gets x0 = 0 and y0 = 64, filling rows 64 to 191. Neither side may exceed
    // 256, or the writes would leave the buffer; PreviewSize keeps to that.
    const int x0 = 128 - static_cast<int>(static_cast<float>(preview.width()) * 0.5f);
    const int y0 = 128 - static_cast<int>(static_cast<float>(preview.height()) * 0.5f);
    for (int j = 0; j < preview.height(); ++j) {
        for (int i = 0; i < preview.width(); ++i) {
            pixels[static_cast<size_t>(y0 + j) * 256 + static_cast<size_t>(x0 + i)] = preview.GetPixel(i, j);
        }
    }
    mini->SetPixels(pixels);
    mini->Apply(false);
    return mini;
}

std::string EncodePng(const engine::Texture2D& texture) {
    const int w = texture.width();
    const int h = texture.height();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color32 c = engine::Color32(texture.GetPixel(x, y));
            // Rows are reversed because PNG stores the top one first: with a height of 256,
            // texture row 0 goes to row 255. Each texel takes four bytes.
            uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    const auto png = engine::ImageCodec::EncodePng(w, h, rgba.data());
    // The string is only a byte container, possibly with zero bytes inside, in the form
    // KitFiles::Write takes.
    return std::string(png.begin(), png.end());
}

} // namespace mapgen
