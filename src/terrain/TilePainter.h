#pragma once
// Paints one cell's tile into the splat weights: over a block the size of two cells around the
// cell's centre texel, each texel takes per layer the strongest brush of the cell and of the cells
// up to two steps away (positions past the map's edge count as the map's default tile), and the
// weights are then normalised. Made for one repaint.
#include <cstdint>
#include <memory>
#include <vector>

#include "hexmap/HexCoord.h"
#include "hexmap/Tile.h"
#include "terrain/Brush.h"

namespace Ostrel {

class HexGrid;
class HexMap;
class HexTerrain;

class TilePainter {
public:
    // A position next to the map that counts as a cell of the default tile.
    struct BorderNeightbor {
        std::shared_ptr<Tile> tile;
        HexCoord coord;
    };
    struct NeightborBrushInfo {
        int32_t nxc = 0;
        int32_t nyc = 0;
        std::shared_ptr<Brush> tileBrush;
        int32_t nSplatIndex = 0;
        std::shared_ptr<Tile> tile;
    };

    int32_t size = 0;
    Brush* brush = nullptr;
    HexTerrain* terrain = nullptr;
    HexMap* map = nullptr;

    TilePainter(int32_t size, Brush* brush, HexTerrain* terrain, HexMap* map)
        : size(size), brush(brush), terrain(terrain), map(map) {}

    // Nothing for no tile. Throws std::runtime_error, before writing, when the terrain has no weights.
    void Paint(float xCenterNormalized, float yCenterNormalized, const std::shared_ptr<Tile>& tile, HexGrid* grid);

    // A splat layer as painting reads it: 4 or more (and below 0) is layer 0.
    static int Layer(int32_t splatID) { return splatID >= 0 && splatID < 4 ? splatID : 0; }

private:
    std::shared_ptr<Brush> BrushFor(const std::shared_ptr<Tile>& tile);
    std::vector<std::pair<const engine::Texture2D*, std::shared_ptr<Brush>>> brushes_;
};

} // namespace Ostrel
