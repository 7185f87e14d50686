// The terrain's map as the scripts see it: painting, materials, quality, cliff rebuilds with a
// chunk array, mountains, the cell's edit record and the handle classes.
#include <gtest/gtest.h>

#include "hexmap/lua_hexmap.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "lua/Registry.h"
#include "terrain/terrain_test_fixture.h"

namespace {

using namespace Ostrel;

// Drives the terrain map from Lua snippets and checks the outcome either in the script's return
// value or on the C++ objects. Each test gets an 8 by 8 map, built once the base set-up has run
// and handed to the script as the global "map".
class LuaTerrainTest : public ltest::ScriptedTest {
protected:
    void Prepare() override { world = std::make_unique<terraintest::World>(); }
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        RegisterHexmap(registry);
    }
    void SetUp() override {
        ltest::ScriptedTest::SetUp();
        map = world->Build(8, 8, [&] { Step(); });
        Run("function SetMap(m) map = m end");
        (*lua)->CallFunction("SetMap", {lua::Arg(static_cast<HexMap*>(map))});
    }
    void TearDown() override {
        // The script's references are dropped and collected while the Lua state is alive. The
        // state then closes before the world goes, so no script handle outlasts the map it refers
        // to.
        Run("map = nil; collectgarbage()");
        lua.reset();
        world.reset();
        ltest::ScriptedTest::TearDown();
    }
    std::unique_ptr<terraintest::World> world;
    TerrainHexMap* map = nullptr;
};

TEST_F(LuaTerrainTest, MapMembersReachTheTerrain) {
    // Rows that return 1 check only that the calls raise no error. The AlmostEqual rows show an
    // inclusive limit per axis: three differences of 0.5 pass, though the distance is about 0.87.
    Expect({
        {"map:RepainAll(); return 1", "1"},
        {"map:RepainTile(map:GetGrid(0, 0)); return 1", "1"},
        {"map:UpdateTerrainSplat(); return map.tileConfig:TryGetTileByIndex(4).splatID", "3"},
        {"map:UpdateAllMaterial(); map:UpdateTheme(); map:SetQuality(1); return 1", "1"},
        {"return Ostrel.HexMap.AlmostEqual(Vector3(0, 0, 0), Vector3(0.5, 0.5, 0.5), 0.5)", "true"},
        {"return Ostrel.HexMap.AlmostEqual(Vector3(0, 0, 0), Vector3(0.51, 0, 0), 0.5)", "false"},
        {"return map.hexTerrain ~= nil", "true"},
        {"return map.GridShaderData ~= nil", "true"},
        {"return map.config ~= nil", "true"},
        {"return map:GetGrid(0, 0).editInfo ~= nil", "true"},
    });
    Run("local m = map.tileConfig.tiles[0].blendMap; local mat = map.chunks2[0]; return 1");
}

TEST_F(LuaTerrainTest, CreateRenderGridTakesAChunkArrayAndCountsDuplicatesOnce) {
    HexGrid* g = map->GetGrid(HexCoord::FromOffsetCoord(3, 3));
    // Writing the field directly avoids the rebuild that setElevation triggers, so the pieces
    // counted below come from the script's call.
    g->m_Elevation = 1;
    Run("local g = map:GetGridFromOffsetCoord(Vector2(3, 3)); local c = g.chunk2;"
        "map:CreateRenderGrid(g, {c, c})");
    EXPECT_EQ(map->cliffMeshs->Count(), 3);
    auto* chunk = dynamic_cast<HexTerrainChunk*>(g->chunk2.get());
    EXPECT_EQ(chunk->affectMeshs.Count(), 3);
    // A number in place of the chunk array must surface as a script error.
    EXPECT_NE(ErrorOf("map:CreateRenderGrid(map:GetGrid(0, 0), 5)"), "");
}

TEST_F(LuaTerrainTest, MountainsFromScripts) {
    HexGrid* g = map->GetGrid(HexCoord::FromOffsetCoord(4, 4));
    g->m_TileID = terraintest::Mountain;
    Run("local g = map:GetGridFromOffsetCoord(Vector2(4, 4)); map:CreateMountainModel(g)");
    ASSERT_NE(g->mountainModel(), nullptr);
    // The cell's mountainModel still differs from nil after the removal, so the count below is
    // what shows that the mountain is gone.
    Expect({{"local m = map:GetGridFromOffsetCoord(Vector2(4, 4)).mountainModel; map:RemoveMountain(m); return "
             "map:GetGridFromOffsetCoord(Vector2(4, 4)).mountainModel ~= nil",
             "true"}});
    EXPECT_EQ(map->mountainMeshs->Count(), 0);
}

} // namespace
