#include "MapgenTypes.h"

#include "engine/serial/EngineComponentTypes.h"
#include "hexmap/HexmapTypes.h"
#if VKTA_MAPGEN_TERRAIN
#include "terrain/TerrainTypes.h"
#endif

namespace mapgen {

void RegisterTypes() {
    engine::RegisterEngineComponentTypes();
    HexmapTypes::Register();
#if VKTA_MAPGEN_TERRAIN
    TerrainTypes::Register();
#endif
}

} // namespace mapgen
