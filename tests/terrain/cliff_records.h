#pragma once
// What the cliff records of a map must hold after any run of edits: a chunk records only pieces
// the map has, and each piece is recorded in the chunks of its three inner cells.
#include <gtest/gtest.h>

#include "hexmap/HexGrid.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/TerrainHexMap.h"

namespace terraintest {

inline void ExpectRecordsConsistent(Ostrel::TerrainHexMap* map) {
    using Ostrel::HexCoord;
    ASSERT_TRUE(map->cliffMeshs);
    for (const auto& ref : map->chunks2) {
        auto* c = dynamic_cast<Ostrel::HexTerrainChunk*>(ref.get());
        ASSERT_TRUE(c);
        for (const auto& [key, mf] : c->affectMeshs) {
            EXPECT_TRUE(map->cliffMeshs->ContainsKey(key)) << "chunk " << c->x << "," << c->z << " keeps "
                                                           << key.ToString();
        }
    }
    for (const auto& [key, piece] : *map->cliffMeshs) {
        if (!piece->meshFilter) {
            continue;
        }
        const HexCoord s(key.x(), key.z() - 1); // the vertex is the north corner of S
        for (const HexCoord& inner : {HexCoord(key.x() - 1, key.z()), key, s}) {
            if (Ostrel::HexGrid* g = map->GetGrid(inner)) {
                auto* chunk = dynamic_cast<Ostrel::HexTerrainChunk*>(g->chunk2.get());
                ASSERT_TRUE(chunk);
                EXPECT_TRUE(chunk->affectMeshs.ContainsKey(key)) << key.ToString() << " in " << inner.ToString();
            }
        }
    }
}

} // namespace terraintest
