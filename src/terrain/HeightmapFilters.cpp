/*
 * Changes height arrays in place: rescaling, random noise, a smoothing pass and a constant fill.
 * The terrain overload of Smooth reads the full grid, runs the array version on it and writes it
 * back.
 */
#include "terrain/HeightmapFilters.h"

#include <stdexcept>

#include "engine/render/Terrain.h"
#include "engine/system/Random.h"

namespace Ostrel {

// Maps -1 to 0, 0 to 0.5 and 1 to 1. It is not idempotent: a second run moves that 0.5 to 0.75.
void HeightmapFilters::WobbleStuff(std::vector<float>& heights) {
    for (float& h : heights) {
        h = (h + 1.0f) / 2.0f;
    }
}

// The sum is not clamped, so a height of 1 can end slightly above 1.
void HeightmapFilters::Noise(std::vector<float>& heights) {
    for (float& h : heights) {
        h += engine::Random::Range(0.0f, 0.01f);
    }
}

void HeightmapFilters::Smooth(std::vector<float>& heights, int resolution) {
    // The sign test is needed as well: cast to size_t, -2 times -2 wraps round to 4 and would
    // match four heights.
    if (resolution < 0 || heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) {
        throw std::invalid_argument("HeightmapFilters.Smooth: the heights are not a square grid of that size");
    }
    const std::vector<float> src = heights;
    const auto at = [&](int x, int y) { return src[static_cast<size_t>(y * resolution + x)]; };
    // Border heights keep their value as they lack a neighbour, so a grid below 3 x 3 does not
    // change. A lone 1 among zeros becomes 0.2, as does each inner neighbour of it.
    for (int y = 1; y < resolution - 1; ++y) {
        for (int x = 1; x < resolution - 1; ++x) {
            heights[static_cast<size_t>(y * resolution + x)] =
                (at(x, y) + at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 5.0f;
        }
    }
}

void HeightmapFilters::Smooth(engine::Terrain& terrain) {
    const int r = terrain.heightmapResolution();
    std::vector<float> h = terrain.GetHeights(0, 0, r, r);
    Smooth(h, r);
    terrain.SetHeights(0, 0, r, r, h);
}

void HeightmapFilters::Flatten(std::vector<float>& heights, float value) {
    for (float& h : heights) {
        h = value;
    }
}

} // namespace Ostrel
