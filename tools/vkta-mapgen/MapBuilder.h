#pragma once
// `build DESC OUT --bundles DIR`: builds one map with the map's own code, in an engine that is not
// playing, loading every asset through the bundle manager from the packed bundles in DIR (so the
// saved references name their bundles), and writes the map bundle's source
// OUT/map-<name in lower case>/ with exactly "<Name>_scene", "<Name>_mini" and "<Name>_preview".
// Needs a live engine with the hex map (and terrain) types registered.
#include <ostream>
#include <string>

#include "MapDescription.h"

namespace Ostrel {
class HexMap;
}

namespace mapgen {

// 0 on success; 1 with the reason on `err` otherwise.
int BuildMap(const MapDescription& d, const std::string& out, const std::string& bundlesDir, std::ostream& err);

// Puts the scenario's cells' objects and lists on the map. Throws on malformed XML or a record
// that does not read.
void ApplyScenario(Ostrel::HexMap& map, const std::string& xml);

// Builds the display of every cell's building, in index order, at its cell under the object
// layer, and links model and cell both ways. Throws when an asset of a display is missing.
void PlaceBuildings(Ostrel::HexMap& map);

} // namespace mapgen
