#pragma once
// `kit OUT`: the bundle sources every battle map builds from.
//   OUT/battle-terrain/  textures (.png), materials (.mat), the terrain chunk and water plane
//                        templates, the cliff pieces and the mountain models (.prefab)
//   OUT/config/          the stored assets "Ostrel.TileConfig", "Ostrel.TileTheme",
//                        "Ostrel.CliffConfig" and "Ostrel.MountainConfig" (.asset)
// Pieces and models are first written under OUT/RawAssets/Stages/Dibiao/Prefabs/ and .../MPrefabs/,
// the folders the authoring steps of the piece and model tables list, and then staged into
// "battle-terrain". Everything is made in code with fixed seeds, so two runs give the same bytes.
// Needs a live engine with the hex map types registered.
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace mapgen {

struct KitResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> written; // relative paths, in writing order
};

// The catalogue description (content/maps/TileConfig.json).
KitResult WriteKit(const std::string& out, const nlohmann::json& catalogue);

// The texture names of the kit, in writing order.
const std::vector<std::string>& KitTextures();


} // namespace mapgen
