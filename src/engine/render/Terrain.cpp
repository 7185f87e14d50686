/*
 * Keeps a terrain's height grid and lightmap placement, and exchanges rectangular blocks of
 * heights with callers. GetHeights and SetHeights share one bounds check, which runs before
 * anything is read or written. Both map a block packed by its own width onto a grid packed by the
 * resolution.
 */
#include "engine/render/Terrain.h"

#include <stdexcept>

namespace engine {

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

// A refused value leaves the old grid untouched. Setting the current resolution again still zeroes
// all heights, and 0 gives an empty grid.
void Terrain::setHeightmapResolution(int resolution) {
    if (resolution < 0 || resolution > 4097) {
        throw std::out_of_range("Terrain: heightmap resolution " + std::to_string(resolution) + " out of range");
    }
    heightmapResolution_ = resolution;
    heights_.assign(static_cast<size_t>(resolution) * static_cast<size_t>(resolution), 0.0f);
}

namespace {
// Compares x with res - w instead of x + w with res, because the sum could overflow for large
// arguments; the sign tests come first, so the subtraction cannot. On a 33 grid, x = 30 with w = 4
// is refused (30 > 29), and x = 29 passes. Empty blocks are accepted, even at x = res.
void CheckBlock(int res, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x > res - w || y > res - h) {
        throw std::out_of_range("Terrain: height block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                std::to_string(w) + ", " + std::to_string(h) + ") outside the " +
                                std::to_string(res) + " grid");
    }
}
} // namespace

std::vector<float> Terrain::GetHeights(int x, int y, int width, int height) const {
    CheckBlock(heightmapResolution_, x, y, width, height);
    std::vector<float> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // For a 3 wide block at (1, 2) on a 5 grid, i = 2 and j = 1 give out[5] from
            // heights_[3 * 5 + 1 + 2], which is heights_[18].
            out[static_cast<size_t>(j * width + i)] =
                heights_[static_cast<size_t>((y + j) * heightmapResolution_ + x + i)];
        }
    }
    return out;
}

void Terrain::SetHeights(int x, int y, int width, int height, const std::vector<float>& h) {
    CheckBlock(heightmapResolution_, x, y, width, height);
    // Checked before the first write, so a refused call changes no height.
    if (h.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw std::invalid_argument("Terrain: " + std::to_string(h.size()) + " heights for a " +
                                    std::to_string(width) + " x " + std::to_string(height) + " block");
    }
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            heights_[static_cast<size_t>((y + j) * heightmapResolution_ + x + i)] =
                h[static_cast<size_t>(j * width + i)];
        }
    }
}

void Terrain::Visit(FieldVisitor& v) {
    v.Field("lightmapIndex", lightmapIndex_);
    v.Field("lightmapScaleOffset", lightmapScaleOffset_);
    v.Field("realtimeLightmapIndex", realtimeLightmapIndex_);
    v.Field("realtimeLightmapScaleOffset", realtimeLightmapScaleOffset_);
    v.Field("heightmapResolution", heightmapResolution_);
    v.Field("heights", heights_);
}

} // namespace engine
