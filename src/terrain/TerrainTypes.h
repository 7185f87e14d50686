#pragma once
// Registers the terrain's component types, its stored assets and its map (under "Ostrel.HexMap").
// Call after HexmapTypes::Register().
class TerrainTypes {
public:
    static void Register();
};
