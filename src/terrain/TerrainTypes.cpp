/*
 * Binds the type names used for components and stored assets to the terrain classes, in one call
 * without any state of its own. A name is the key under which a class is found, so it has to stay
 * the same when a class is renamed; TerrainHexMap, for one, goes under a name that differs from
 * its own.
 */
#include "terrain/TerrainTypes.h"

#include "engine/bundle/StoredAssetTypes.h"
#include "engine/serial/ComponentTypes.h"
#include "terrain/BinaryTriangle.h"
#include "terrain/CliffConfig.h"
#include "terrain/HexGridShaderData.h"
#include "terrain/HexMapConfig.h"
#include "terrain/HexMesh.h"
#include "terrain/HexMeshChunk.h"
#include "terrain/HexTerrain.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/HexWater.h"
#include "terrain/MountainConfig.h"
#include "terrain/MountainModel.h"
#include "terrain/NormalEditor.h"
#include "terrain/TerrainHexMap.h"

void TerrainTypes::Register() {
    using engine::ComponentTypes;
    ComponentTypes::Register<Ostrel::TerrainHexMap>("Ostrel.HexMap");
    ComponentTypes::Register<Ostrel::HexTerrain>("Ostrel.HexTerrain");
    ComponentTypes::Register<Ostrel::HexTerrainChunk>("Ostrel.HexTerrainChunk");
    ComponentTypes::Register<Ostrel::HexGridShaderData>("Ostrel.HexGridShaderData");
    ComponentTypes::Register<Ostrel::HexMapConfig>("Ostrel.HexMapConfig");
    ComponentTypes::Register<Ostrel::HexWater>("Ostrel.HexWater");
    ComponentTypes::Register<Ostrel::HexMeshChunk>("Ostrel.HexMeshChunk");
    ComponentTypes::Register<Ostrel::HexMesh>("Ostrel.HexMesh");
    ComponentTypes::Register<Ostrel::BinaryTriangle>("Ostrel.BinaryTriangle");
    ComponentTypes::Register<Ostrel::MountainModel>("Ostrel.MountainModel");
    ComponentTypes::Register<Ostrel::NormalEditor>("Ostrel.NormalEditor");
    // The two tables are stored assets and not components, hence the other registry. TerrainHexMap
    // casts its asset slots to these classes.
    engine::StoredAssetTypes::Register<Ostrel::CliffConfig>("Ostrel.CliffConfig");
    engine::StoredAssetTypes::Register<Ostrel::MountainConfig>("Ostrel.MountainConfig");
}
