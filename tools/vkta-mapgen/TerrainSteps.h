#pragma once
// The steps of a map build that reach into the terrain's own classes: mountain models, water
// planes, and what the terrain still has to do before the map may be saved.
#include <memory>
#include <string>

#include "engine/serial/ObjectTemplate.h"

namespace Ostrel {
class HexMap;
}

namespace mapgen {

// A model on each mountain cell without one, in index order.
void PlaceMountains(Ostrel::HexMap& map);
// A new water plane under "HexWaterLayer" for each water cell without one.
void PlaceWater(Ostrel::HexMap& map, const std::shared_ptr<engine::ObjectTemplate>& waterPlane);
// What the terrain has still to do (a chunk to rebuild, an overlay chunk or the fog to upload);
// empty when nothing is pending.
std::string PendingWork(Ostrel::HexMap& map);

} // namespace mapgen
