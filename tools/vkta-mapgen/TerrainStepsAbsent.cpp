// Without the terrain library the map keeps its stand-ins, which have nothing to place or wait for.
#include "TerrainSteps.h"
#include "TerrainTables.h"

namespace mapgen {

void PlaceMountains(Ostrel::HexMap&) {}
void PlaceWater(Ostrel::HexMap&, const std::shared_ptr<engine::ObjectTemplate>&) {}
std::string PendingWork(Ostrel::HexMap&) {
    return {};
}
void WriteTables(const std::string&, KitFiles&) {}

} // namespace mapgen
