/*
 * Computes the splat weights in a square of texels around one cell and writes them back as one
 * block. Paint collects the cells up to two steps away, gives each a brush through BrushFor, keeps
 * the strongest value per layer and scales the layers to a sum of 1. It reads the tiles and not
 * the earlier weights, so splat ids must be set beforehand.
 */
#include "terrain/TilePainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "terrain/HexTerrain.h"

namespace Ostrel {

namespace {
int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

std::shared_ptr<Brush> TilePainter::BrushFor(const std::shared_ptr<Tile>& tile) {
    // Contributors of one blend map share one brush: the strengths depend on the map and size only.
    const engine::Texture2D* key = tile->blendMap.get();
    // Entries are matched by texture address alone, which is enough because all brushes of one
    // painter have the same size.
    for (const auto& [tex, b] : brushes_) {
        if (tex == key) {
            return b;
        }
    }
    auto b = std::make_shared<Brush>();
    b->Load(tile->blendMap, size);
    brushes_.emplace_back(key, b);
    return b;
}

void TilePainter::Paint(float xCenterNormalized, float yCenterNormalized, const std::shared_ptr<Tile>& tile,
                        HexGrid* grid) {
    // No tile means nothing to do, whereas missing weights, map, cell or brush throw.
    if (!tile) {
        return;
    }
    if (!terrain || !terrain->hasWeights() || !map || !grid || !brush) {
        throw std::runtime_error("TilePainter.Paint: the map's splat weights were never made; it cannot be "
                                 "repainted");
    }
    const int aw = terrain->alphamapWidth;
    const int ah = terrain->alphamapHeight;
    const int cx = static_cast<int>(std::floor(static_cast<float>(aw) * xCenterNormalized));
    const int cy = static_cast<int>(std::floor(static_cast<float>(ah) * yCenterNormalized));
    const int s = size;
    const int d = s / 2;
    const int f = s % 2;
    // The block is half open and cut at the map edge. With 512 texels and size 18, a centre at 3
    // covers 0 to 12, and one at 508 covers 499 to 512.
    const int x0 = ClampInt(cx - d, 0, aw - 1);
    const int x1 = ClampInt(cx + d + f, 0, aw);
    const int y0 = ClampInt(cy - d, 0, ah - 1);
    const int y1 = ClampInt(cy + d + f, 0, ah);
    Alphamap block = terrain->GetAlphamaps(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));

    // Contributors: the first ring, then everything one step beyond it (the painted cell included);
    // missing positions count as the default tile.
    std::vector<HexGrid*> set;
    std::vector<HexGrid*> ring;
    std::vector<HexCoord> border;
    const auto inSet = [&](HexGrid* g) { return std::find(set.begin(), set.end(), g) != set.end(); };
    const auto addBorder = [&](const HexCoord& c) {
        // Two ring cells can miss the same position, so it is listed once.
        if (std::find(border.begin(), border.end(), c) == border.end()) {
            border.push_back(c);
        }
    };
    for (int dir = 0; dir < 6; ++dir) {
        if (HexGrid* n = grid->GetNeighbor(static_cast<HexDir>(dir))) {
            set.push_back(n);
            ring.push_back(n);
        } else {
            addBorder(grid->coord().GetCoord(static_cast<HexDir>(dir)));
        }
    }
    for (HexGrid* r : ring) {
        for (int dir = 0; dir < 6; ++dir) {
            HexGrid* n = r->GetNeighbor(static_cast<HexDir>(dir));
            if (n && !inSet(n)) {
                set.push_back(n);
            } else if (!n) {
                addBorder(r->coord().GetCoord(static_cast<HexDir>(dir)));
            }
        }
    }
    const std::shared_ptr<Tile> defaultTile =
        map->tileConfig ? map->tileConfig->TryGetTileByIndex(map->defaultTile()) : nullptr;

    std::vector<NeightborBrushInfo> infos;
    const auto addInfo = [&](const HexCoord& c, const std::shared_ptr<Tile>& t) {
        if (!t) {
            return; // a contributor without a tile has nothing to paint
        }
        const engine::Vec3 w = c.WorldCoord();
        NeightborBrushInfo info;
        info.tileBrush = BrushFor(t);
        // Uses the same floor as cx, so a neighbour's brush lies where it would when that
        // neighbour is painted itself.
        info.nxc = static_cast<int32_t>(std::floor(w.x / map->worldWidth * static_cast<float>(aw)));
        info.nyc = static_cast<int32_t>(std::floor(w.z / map->worldLength * static_cast<float>(ah)));
        info.nSplatIndex = t->splatID;
        info.tile = t;
        infos.push_back(std::move(info));
    };
    for (HexGrid* g : set) {
        addInfo(g->coord(), g->tile());
    }
    for (const HexCoord& c : border) {
        addInfo(c, defaultTile);
    }

    const int own = Layer(tile->splatID);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float weight[Alphamap::kLayers] = {0.0f, 0.0f, 0.0f, 0.0f};
            // Shifts the texel into brush coordinates: for an even size, x = cx - d gives 0 and x
            // = cx + d - 1 gives size - 1.
            weight[own] = brush->GetStrengthInt(x - cx + d - f, y - cy + d - f);
            for (const NeightborBrushInfo& info : infos) {
                const float st = info.tileBrush->GetStrengthInt(x - info.nxc + d - f, y - info.nyc + d - f);
                float& w = weight[Layer(info.nSplatIndex)];
                // Taking the maximum keeps several neighbours on one layer from adding up.
                // Strengths 0.6 and 0.3 on one layer and 0.2 on another leave 0.6 and 0.2, which
                // become 0.75 and 0.25.
                w = std::max(w, st);
            }
            float sum = weight[0] + weight[1] + weight[2] + weight[3];
            // Written as a negation so that a sum that is not a number also lands here, and the
            // division below never sees zero.
            if (!(sum > 0.0f)) {
                // No brush reaches this texel: it shows the painted cell's layer alone.
                weight[0] = weight[1] = weight[2] = weight[3] = 0.0f;
                weight[own] = 1.0f;
                sum = 1.0f;
            }
            for (int k = 0; k < Alphamap::kLayers; ++k) {
                block.at(x - x0, y - y0, k) = weight[k] / sum;
            }
        }
    }
    terrain->SetAlphamaps(x0, y0, block);
}

} // namespace Ostrel
