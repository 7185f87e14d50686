#pragma once
// The script-visible surface of the hex map: coordinates, cells, the tile catalogue, the map, the
// scenario records and the XML writer and reader they save through.

namespace lua {
class Registry;
}

// Needs the engine's classes registered first (lua::RegisterEngine).
void RegisterHexmap(lua::Registry& reg);
