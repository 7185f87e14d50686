/*
 * Holds the layer weights of a terrain and mirrors them into a control texture, one layer per
 * colour channel. Init sizes and creates both, after which blocks are read with GetAlphamaps and
 * written back with SetAlphamaps. Writing also uploads: the first time the whole map, later only
 * the block. The pixels array remembers what the texture holds, so Flush can pass over unchanged
 * texels.
 */
#include "terrain/HexTerrain.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Ostrel {

void HexTerrain::Init(float ratio) {
    // Rounds up, so a height of 100 and a ratio of 1.155 give a width of 116.
    const double w = std::ceil(static_cast<double>(alphamapHeight) * static_cast<double>(ratio));
    // Written as a negated range so that a NaN ratio fails too, before the cast to an integer.
    if (!(w >= 1.0 && w <= engine::Texture2D::kMaxSize) || alphamapHeight < 1 ||
        alphamapHeight > engine::Texture2D::kMaxSize) {
        throw std::out_of_range("HexTerrain.Init: ratio " + std::to_string(ratio) + " gives no texture size");
    }
    alphamapWidth = static_cast<int32_t>(w);
    engine::Log::Info("HexTerrain.Init");
    alphamap = Alphamap(alphamapWidth, alphamapHeight);
    // Layer 0 starts at full weight everywhere.
    for (int x = 0; x < alphamapWidth; ++x) {
        for (int y = 0; y < alphamapHeight; ++y) {
            alphamap.at(x, y, 0) = 1.0f;
        }
    }
    controlTex = std::make_shared<engine::Texture2D>(alphamapWidth, alphamapHeight, engine::TextureFormat::ARGB32,
                                                     false);
    pixels.assign(static_cast<size_t>(alphamapWidth) * static_cast<size_t>(alphamapHeight), engine::Color());
    // Makes the next Flush write its texels without comparing, as the new texture does not yet
    // match pixels. Init itself uploads nothing.
    flushedOnce_ = false;
}

// Subtracting the block size from the map size avoids overflow in x + w. In a map 100 wide, a
// block of 10 may start at 90 at most. An empty block inside the map passes; without weights every
// block is rejected.
void HexTerrain::CheckBlock(int x, int y, int w, int h) const {
    if (alphamap.empty() || x < 0 || y < 0 || w < 0 || h < 0 || x > alphamap.width() - w ||
        y > alphamap.height() - h) {
        throw std::out_of_range("HexTerrain: block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                std::to_string(w) + ", " + std::to_string(h) + ") outside the weights");
    }
}

// Returns a copy, so edits to it reach the terrain only through SetAlphamaps.
Alphamap HexTerrain::GetAlphamaps(int x, int y, int width, int height) const {
    CheckBlock(x, y, width, height);
    Alphamap out(width, height);
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            for (int k = 0; k < Alphamap::kLayers; ++k) {
                out.at(i, j, k) = alphamap.at(x + i, y + j, k);
            }
        }
    }
    return out;
}

void HexTerrain::SetAlphamaps(int x, int y, const Alphamap& map) {
    CheckBlock(x, y, map.width(), map.height());
    for (int i = 0; i < map.width(); ++i) {
        for (int j = 0; j < map.height(); ++j) {
            for (int k = 0; k < Alphamap::kLayers; ++k) {
                alphamap.at(x + i, y + j, k) = map.at(i, j, k);
            }
        }
    }
    // The first upload must cover the whole map: Flush sets flushedOnce_ even for a part, and from
    // then on trusts pixels for all texels.
    if (flushedOnce_) {
        Flush(x, y, map.width(), map.height());
    } else {
        FlushAlphamap();
    }
}

void HexTerrain::FlushAlphamap() {
    Flush(0, 0, alphamapWidth, alphamapHeight);
}

void HexTerrain::Flush(int x0, int y0, int w, int h) {
    if (alphamap.empty() || !controlTex) {
        return;
    }
    const size_t n = static_cast<size_t>(alphamapWidth) * static_cast<size_t>(alphamapHeight);
    pixels.resize(n);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // Row-major: in a map 100 wide, texel (5, 2) is entry 205.
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(alphamapWidth) + static_cast<size_t>(x);
            const engine::Color c(alphamap.at(x, y, 0), alphamap.at(x, y, 1), alphamap.at(x, y, 2),
                                  alphamap.at(x, y, 3));
            // The texture already holds every texel that did not change since the last upload.
            if (!flushedOnce_ || !(c.r == pixels[i].r && c.g == pixels[i].g && c.b == pixels[i].b &&
                                   c.a == pixels[i].a)) {
                pixels[i] = c;
                controlTex->SetPixel(x, y, c);
            }
        }
    }
    // Set only after the texels are written; the early return above leaves it unchanged, so a full
    // upload stays due.
    flushedOnce_ = true;
    controlTex->Apply(false);
}

void HexTerrain::OnEnable() {
    engine::Log::Info("HexTerrain enabled");
}

// Covers the size and the control texture but not the weights, which Init creates.
void HexTerrain::Visit(engine::FieldVisitor& v) {
    v.Field("alphamapHeight", alphamapHeight);
    v.Field("alphamapWidth", alphamapWidth);
    v.Field("controlTex", controlTex);
}

} // namespace Ostrel
