// Splat weights and painting: sizes, the state after Init, the sum rule, the layer rules, the
// brushes and the two errors that refuse to write.
#include <gtest/gtest.h>

#include <cmath>

#include "support/TestSupport.h"
#include "terrain/Brush.h"
#include "terrain/TilePainter.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

// Paints terrain tiles into a table of four layer weights per texel and checks both that table and
// the control texture uploaded from it. Tests write tile ids straight to the cells, which paints
// nothing, then call RepainTile for one cell or RepainAll for the board. Weights are checked as
// floats in alphamap, colours as stored in controlTex, and upload counts show whether a call wrote
// at all. Cells at the rim also blend with the map's default tile, so a test that wants one pure
// layer has to set that too.
class SplatTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>(false);
    }
    TerrainHexMap* Map(int w, int l) {
        return world->Build(w, l, [&] { Step(); });
    }
    static HexTerrain* Terrain(TerrainHexMap* m) { return dynamic_cast<HexTerrain*>(m->hexTerrain.get()); }
    // The brush side RepainTile uses.
    static int BrushSize(TerrainHexMap* m) {
        HexTerrain* t = Terrain(m);
        // Takes the axis with more texels per world unit, so the brush is large enough on both.
        // Odd sizes go up to the next even one: 43 becomes 44, 62 stays.
        int s = static_cast<int>(std::floor(std::max(t->alphamapWidth * HexConfig::heightSize / m->worldWidth,
                                                     t->alphamapHeight * HexConfig::heightSize / m->worldLength)));
        return s % 2 ? s + 1 : s;
    }
    std::unique_ptr<terraintest::World> world;
};

struct SplatSize {
    int cells, width, brush;
};

class SplatSizeTest : public SplatTest, public ::testing::WithParamInterface<SplatSize> {};

TEST_P(SplatSizeTest, ControlTextureAndBrushFollowTheMapSize) {
    const SplatSize p = GetParam();
    TerrainHexMap* map = Map(p.cells, p.cells);
    HexTerrain* t = Terrain(map);
    // Height is fixed at 256 and width follows the world's proportions, rounded up. On an 8 x 8
    // map 256 x 164.54482 / 142.32051 = 295.98 gives 296; on a 4 x 4 map about 296.25 gives 297.
    EXPECT_EQ(t->alphamapWidth, p.width);
    EXPECT_EQ(t->alphamapHeight, 256);
    EXPECT_EQ(t->controlTex->width(), p.width);
    EXPECT_EQ(t->controlTex->height(), 256);
    EXPECT_EQ(t->controlTex->format(), engine::TextureFormat::ARGB32);
    EXPECT_FALSE(t->controlTex->mipChain());
    // The world grows while the texture height does not, so a cell covers fewer texels on a larger
    // map and the brush shrinks from 108 to 14.
    EXPECT_EQ(BrushSize(map), p.brush);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplatSizeTest,
                         ::testing::Values(SplatSize{4, 297, 108}, SplatSize{8, 296, 62}, SplatSize{12, 296, 44},
                                           SplatSize{40, 296, 14}));

TEST_F(SplatTest, AfterInitEveryTexelIsOnLayerZero) {
    TerrainHexMap* map = Map(4, 4);
    HexTerrain* t = Terrain(map);
    for (int y = 0; y < t->alphamapHeight; y += 17) {
        for (int x = 0; x < t->alphamapWidth; x += 13) {
            const engine::Color c = t->controlTex->GetPixel(x, y);
            EXPECT_EQ(c.r, 1.0f);
            // Channels cannot be negative, so a sum of zero means that each of the three is zero.
            EXPECT_EQ(c.g + c.b + c.a, 0.0f);
        }
    }
}

TEST_F(SplatTest, RepainAllKeepsEveryTexelSummingToOne) {
    TerrainHexMap* map = Map(8, 8);
    // A mixed board: every tile kind somewhere.
    for (size_t i = 0; i < map->grids.size(); ++i) {
        // Multiplying by 5 runs through all seven ids within a row of eight cells, and i / 8 adds
        // a shift per row: row 0 reads 0, 5, 3, 1, 6, 4, 2, 0 and row 1 starts with 6.
        map->grids[i]->m_TileID = static_cast<int>((i * 5 + i / 8) % 7);
    }
    const int uploads = Terrain(map)->controlTex->uploadCount();
    map->RepainAll();
    HexTerrain* t = Terrain(map);
    // The count is taken as a difference because building the map has uploaded already. For 64
    // cells the repaint adds 66.
    EXPECT_EQ(t->controlTex->uploadCount() - uploads, 64 + 2) << "one upload per cell plus two";
    bool mixed = false;
    for (int y = 0; y < t->alphamapHeight; ++y) {
        for (int x = 0; x < t->alphamapWidth; ++x) {
            float sum = 0.0f;
            int nonzero = 0;
            for (int k = 0; k < 4; ++k) {
                sum += t->alphamap.at(x, y, k);
                nonzero += t->alphamap.at(x, y, k) > 0.0f;
            }
            ASSERT_NEAR(sum, 1.0f, 1e-5f) << x << ", " << y;
            mixed = mixed || nonzero > 1;
            const engine::Color c = t->controlTex->GetPixel(x, y);
            // The texture keeps 8 bits per channel. Rounding can shift each of the four by half a
            // step, so the sum may be off by 2/255, far more than the float weights above.
            ASSERT_NEAR(c.r + c.g + c.b + c.a, 1.0f, 2.0f / 255.0f) << x << ", " << y;
        }
    }
    EXPECT_TRUE(mixed) << "neighbouring tiles blend";
}

TEST_F(SplatTest, CellSurroundedByItsOwnTileGetsFullWeight) {
    TerrainHexMap* map = Map(8, 8);
    for (auto& g : map->grids) {
        g->m_TileID = terraintest::Dirt;
    }
    // Cells at the rim blend with the default tile beyond the map, so it must be dirt as well or
    // layer 1 would fall below 1 there.
    map->m_DefaultTile = terraintest::Dirt;
    map->RepainAll();
    HexTerrain* t = Terrain(map);
    for (int y = 0; y < t->alphamapHeight; y += 7) {
        for (int x = 0; x < t->alphamapWidth; x += 7) {
            EXPECT_FLOAT_EQ(t->alphamap.at(x, y, 1), 1.0f);
        }
    }
}

TEST_F(SplatTest, LayerFourOrMorePaintsOnLayerZero) {
    TerrainHexMap* map = Map(4, 4);
    // The control texture has four channels, layers 0 to 3, so layer 5 has no channel of its own
    // and its weight goes to layer 0.
    world->catalogue->TryGetTileByIndex(terraintest::Desert)->splatID = 5;
    for (auto& g : map->grids) {
        g->m_TileID = terraintest::Desert;
    }
    // Going through the setter repaints the board, so no separate RepainAll is needed here.
    map->setDefaultTile(terraintest::Desert);
    HexTerrain* t = Terrain(map);
    for (int y = 0; y < t->alphamapHeight; y += 11) {
        for (int x = 0; x < t->alphamapWidth; x += 11) {
            EXPECT_FLOAT_EQ(t->alphamap.at(x, y, 0), 1.0f);
        }
    }
}

TEST_F(SplatTest, TexelNoBrushReachesTakesThePaintedCellsLayer) {
    TerrainHexMap* map = Map(4, 4);
    // A blend map that is zero everywhere: every strength is 0.
    auto empty = terraintest::Tex("blend_empty", engine::Color(1, 1, 1, 0), 8);
    for (const auto& tile : *world->catalogue->tiles) {
        tile->blendMap = empty;
    }
    HexGrid* g = map->grids[5].get();
    g->m_TileID = terraintest::Forest;
    // With all strengths at 0 there is no sum to divide by, so the painted cell's layer, 2 for
    // forest, gets the full weight.
    map->RepainTile(g);
    HexTerrain* t = Terrain(map);
    const engine::Vec3 c = g->coord().WorldCoord();
    // Turns the cell's centre into a texel: its share of the world size times the texture size,
    // rounded down.
    const int cx = static_cast<int>(std::floor(t->alphamapWidth * (c.x / map->worldWidth)));
    const int cy = static_cast<int>(std::floor(t->alphamapHeight * (c.z / map->worldLength)));
    EXPECT_FLOAT_EQ(t->alphamap.at(cx, cy, 2), 1.0f);
    EXPECT_FLOAT_EQ(t->alphamap.at(cx, cy, 0), 0.0f);
}

TEST_F(SplatTest, ContributorWithoutATileIsLeftOut) {
    TerrainHexMap* map = Map(4, 4);
    for (auto& g : map->grids) {
        g->m_TileID = terraintest::Dirt;
    }
    HexGrid* g = map->grids[5].get();
    map->m_DefaultTile = terraintest::Dirt;
    // Cell 5 is column 1, row 1 of a 4 x 4 map, so its eastern neighbour lies inside the map and
    // takes part in the blend.
    g->GetNeighbor(HexDir::E)->m_TileID = 99; // no such tile
    EXPECT_NO_THROW(map->RepainTile(g));
    HexTerrain* t = Terrain(map);
    const engine::Vec3 c = g->coord().WorldCoord();
    const int cx = static_cast<int>(std::floor(t->alphamapWidth * (c.x / map->worldWidth)));
    const int cy = static_cast<int>(std::floor(t->alphamapHeight * (c.z / map->worldLength)));
    // The unknown neighbour is dropped before the weights are normalised, so the remaining dirt
    // still adds up to 1.
    EXPECT_FLOAT_EQ(t->alphamap.at(cx, cy, 1), 1.0f);
}

TEST_F(SplatTest, EdgeCellBlendsWithTheDefaultTileBeyondTheMap) {
    TerrainHexMap* map = Map(4, 4);
    for (auto& g : map->grids) {
        g->m_TileID = terraintest::Dirt;
    }
    map->m_DefaultTile = terraintest::Grass; // not through the setter: no repaint yet
    HexGrid* corner = map->grids[0].get();
    map->RepainTile(corner);
    HexTerrain* t = Terrain(map);
    // Near the map's left edge, level with the cell, the border positions (grass, layer 0) reach in.
    const engine::Vec3 c = corner->coord().WorldCoord();
    // Only the row is computed from the cell; the column is fixed at texel 2, close to the left
    // edge, where both the cell and the positions outside the map have weight.
    const int cy = static_cast<int>(std::floor(t->alphamapHeight * (c.z / map->worldLength)));
    EXPECT_GT(t->alphamap.at(2, cy, 0), 0.0f);
    EXPECT_GT(t->alphamap.at(2, cy, 1), 0.0f);
}

TEST_F(SplatTest, PaintingWithoutWeightsOrDefaultTileRefusesBeforeWriting) {
    TerrainHexMap* map = Map(4, 4);
    HexTerrain* t = Terrain(map);
    const int uploads = t->controlTex->uploadCount();
    // No tile has id 42. The default tile must be checked before the first cell is painted,
    // otherwise the throw would leave the board half repainted.
    map->m_DefaultTile = 42;
    EXPECT_THROW(map->RepainAll(), std::runtime_error);
    EXPECT_EQ(t->controlTex->uploadCount(), uploads);
    EXPECT_FLOAT_EQ(t->alphamap.at(10, 10, 0), 1.0f);

    // The valid default is restored first, so that the next two throws can come from the missing
    // weights alone.
    map->m_DefaultTile = terraintest::Grass;
    t->alphamap = Alphamap(); // as on a loaded map: no weights
    EXPECT_THROW(map->RepainAll(), std::runtime_error);
    EXPECT_THROW(map->RepainTile(map->grids[0].get()), std::runtime_error);
    EXPECT_EQ(t->controlTex->uploadCount(), uploads);
}

TEST_F(SplatTest, SmallBrushesAreSolidAndLookUpsClampToTheEdge) {
    auto disc = terraintest::SoftDisc(16);
    Brush b;
    EXPECT_TRUE(b.Load(disc, 3));
    // At size 3 the soft disc is ignored and each texel counts fully, even in the corners.
    for (float s : b.m_Strength) {
        EXPECT_EQ(s, 1.0f);
    }
    EXPECT_TRUE(b.Load(disc, 8));
    EXPECT_EQ(b.m_Strength.size(), 64u);
    // Strengths are stored row by row and each coordinate is clamped on its own: (-5, -5) reads
    // index 0, and (100, 3) reads column 7 of row 3, index 31.
    EXPECT_EQ(b.GetStrengthInt(-5, -5), b.m_Strength[0]);
    EXPECT_EQ(b.GetStrengthInt(100, 3), b.m_Strength[3 * 8 + 7]);
    ASSERT_NE(b.m_Preview, nullptr);
    EXPECT_TRUE(b.m_Preview->neverSaved());
    EXPECT_EQ(b.m_Preview->filterMode(), engine::FilterMode::Point);
    // Kept outside the brush to compare with after the second Load, and to ask after Dispose
    // whether the texture was destroyed.
    auto preview = b.m_Preview;
    EXPECT_TRUE(b.Load(disc, 8)) << "same texture and size: cached";
    EXPECT_EQ(b.m_Preview, preview);
    // Without a texture, Load reports false but leaves a usable brush of one solid texel, so
    // looking up a strength still works.
    EXPECT_FALSE(b.Load(nullptr, 8));
    EXPECT_EQ(b.m_Size, 1);
    EXPECT_EQ(b.GetStrengthInt(4, 4), 1.0f);
    b.Dispose();
    EXPECT_FALSE(preview->alive());
}

TEST_F(SplatTest, UpdateTerrainSplatNumbersLayersByStyle) {
    TerrainHexMap* map = Map(4, 4);
    for (const auto& t : *world->catalogue->tiles) {
        // 9 is not an expected result, so a tile that UpdateTerrainSplat failed to number would
        // stand out.
        t->splatID = 9;
    }
    map->UpdateTerrainSplat();
    // Seven tiles share four layers, so several ids map to the same one: 1 and 5 use layer 1,
    // while 3, 4 and 6 use layer 3.
    const int expected[7] = {0, 1, 2, 3, 3, 1, 3};
    for (int id = 0; id < 7; ++id) {
        EXPECT_EQ(world->catalogue->TryGetTileByIndex(id)->splatID, expected[id]) << id;
    }
}

} // namespace
