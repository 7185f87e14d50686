#pragma once
// Authoring filters over the engine's terrain heights (a row-major square grid). Nothing in the
// client calls them.
#include <vector>

namespace engine {
class Terrain;
}

namespace Ostrel {

class HeightmapFilters {
public:
    // h -> (h + 1) / 2.
    static void WobbleStuff(std::vector<float>& heights);
    // Adds a random value in [0, 0.01].
    static void Noise(std::vector<float>& heights);
    // Each inner height becomes the mean of itself and its four neighbours (from the unsmoothed copy).
    static void Smooth(std::vector<float>& heights, int resolution);
    // Reads, smooths and writes back every height of the terrain.
    static void Smooth(engine::Terrain& terrain);
    static void Flatten(std::vector<float>& heights, float value);
};

} // namespace Ostrel
