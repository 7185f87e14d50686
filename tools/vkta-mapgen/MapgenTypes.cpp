/*
 * Runs the four type registrations in a fixed sequence, the engine's own component types ahead of
 * the tool's.
 */
#include "MapgenTypes.h"

#include "engine/serial/EngineComponentTypes.h"
#include "hexmap/HexmapTypes.h"
#include "terrain/TerrainTypes.h"
#include "views/ViewsTypes.h"

namespace mapgen {

void RegisterTypes() {
    engine::RegisterEngineComponentTypes();
    HexmapTypes::Register();
    TerrainTypes::Register();
    ViewsTypes::Register();
}

} // namespace mapgen
