// Mountain models: the table read from names, the footprint choice, placing over a group, the
// cells' link to their model both ways, and that link after saving and loading the map.
#include <gtest/gtest.h>

#include "engine/serial/Instantiate.h"
#include "support/TestSupport.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

// Places mountain models on a 12 x 12 map and checks the links between cells and models from both
// ends. Tests mark cells with the Mountain tile, then call CreateMountainModel, which picks a
// footprint from the table of prefab names and registers the new model in the map's mountainMeshs
// list. A cell points to its model and the model lists its cells, so clearing a cell's model must
// update both sides and the map's list. ExpectLinksBothWays is the shared check, used after
// placing, after loading and after a removal.
class MountainTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>();
    }
    TerrainHexMap* Map() { return world->Build(12, 12, [&] { Step(); }); }
    // Tests name cells by column and row, while the map looks them up by axial coordinate, so the
    // pair is converted first.
    HexGrid* Cell(TerrainHexMap* m, int col, int row) { return m->GetGrid(HexCoord::FromOffsetCoord(col, row)); }
    // Two passes are needed. The first starts from the cells and finds models that do not know
    // their cell or are missing from the map's list; the second starts from the list and finds
    // models that still claim a cell which has moved on.
    static void ExpectLinksBothWays(TerrainHexMap* map) {
        for (const auto& ref : map->grids) {
            HexGrid* g = ref.get();
            auto* m = dynamic_cast<MountainModel*>(g->mountainModel());
            if (m) {
                EXPECT_TRUE(m->grids.Contains(engine::Ref<HexGrid>(g))) << g->coord().ToString();
                EXPECT_TRUE(map->mountainMeshs->Contains(engine::Ref<MountainModelBase>(m)));
            }
        }
        for (const auto& ref : *map->mountainMeshs) {
            auto* m = dynamic_cast<MountainModel*>(ref.get());
            // A fatal assertion here leaves this helper but not the calling test, which carries on
            // after the call.
            ASSERT_NE(m, nullptr);
            for (const auto& g : m->grids) {
                ASSERT_TRUE(g);
                EXPECT_EQ(g->mountainModel(), m) << g->coord().ToString();
            }
        }
    }
    std::unique_ptr<terraintest::World> world;
};

TEST_F(MountainTest, TableFromNamesWithTurnedCopies) {
    // A valid name reads as cell count, step digits and variant: rock_M3_000v2 has count 3, steps
    // 0, 0, 0 and variant 2. Steps are hex directions from 0 to 5 and may be absent, as in
    // rock_M1_v1.
    MountainConfig t;
    vtest::LogCapture log;
    t.InitAll({"rock_M3_000v2", "rock_M1_v1", "noM", "rock_M_0v1", "rock_M2_6v1", "rock_M2_0x1", "rock_Mx_0v1",
               "rock_M2_0"});
    // Two of the eight names are valid, and each is entered in six rotations of 60 degrees: 2 x 6
    // = 12.
    ASSERT_EQ(t.mountains.size(), 12u);
    EXPECT_EQ(t.maxCount, 3);
    const MountainInfo& e0 = t.mountains[0];
    EXPECT_EQ(e0.prefab, "rock_M3_000v2");
    EXPECT_EQ(e0.name, "000v2");
    // The count comes from the name and not from the walk: three steps from the origin reach four
    // cells, yet count stays 3.
    EXPECT_EQ(e0.count, 3);
    // Three steps north-east.
    for (const HexCoord& c : {HexCoord(0, 0), HexCoord(0, 1), HexCoord(0, 2), HexCoord(0, 3)}) {
        EXPECT_TRUE(e0.coords.Contains(c)) << c.ToString();
    }
    const MountainInfo& e2 = t.mountains[2]; // turned twice: south-east three times
    // Entry i of a name is turned by i x 60 degrees, and its cells turn with it: direction 0 is
    // north-east, so two turns make it south-east.
    EXPECT_EQ(e2.rotation, engine::Vec3(0, 120, 0));
    HexCoord at(0, 0);
    for (int i = 0; i < 3; ++i) {
        at = at.GetCoord(HexDir::SE);
        EXPECT_TRUE(e2.coords.Contains(at));
    }
    // Entry 6 is the first rotation of the second valid name. With no steps it covers the origin
    // alone.
    EXPECT_EQ(t.mountains[6].count, 1);
    EXPECT_EQ(t.mountains[6].coords.Count(), 1);
    // Each name breaks a different rule: no count marker, an empty count, direction 6, no v after
    // the steps, a count that is not a number, and no variant part.
    for (const char* bad : {"noM", "rock_M_0v1", "rock_M2_6v1", "rock_M2_0x1", "rock_Mx_0v1", "rock_M2_0"}) {
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, std::string("Mountain Name Error:") + bad)) << bad;
    }
    // The parser logs what is left after each cut: the full name, then 1_v1 behind the marker,
    // then v1 behind the count.
    EXPECT_TRUE(log.contains("parse mountain prefab:rock_M1_v1"));
    EXPECT_TRUE(log.contains("parse mountain prefab2:1_v1"));
    EXPECT_TRUE(log.contains("parse mountain prefab2:v1"));
}

TEST_F(MountainTest, SingleMountainCellGetsTheOneCellModel) {
    TerrainHexMap* map = Map();
    HexGrid* g = Cell(map, 5, 5);
    g->m_TileID = terraintest::Mountain;
    vtest::LogCapture log;
    map->CreateMountainModel(g);
    auto* m = dynamic_cast<MountainModel*>(g->mountainModel());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->count, 1);
    EXPECT_EQ(m->sceneObject()->name(), "rock_M1_v1");
    // A model whose cells are complete stays disabled; it is enabled when it loses a cell.
    EXPECT_FALSE(m->enabled());
    EXPECT_TRUE(log.contains("baseCoord:" + g->coord().ToString()));
    EXPECT_TRUE(log.contains("mountain.prefab:rock_M1_v1"));
    EXPECT_TRUE(log.contains("========= GetPrefab ========="));
    EXPECT_TRUE(log.contains("AddGrid:" + g->coord().ToString()));
    ASSERT_NE(m->terrainMaterial, nullptr);
    EXPECT_EQ(m->terrainMaterial->GetTexture("_ModelTex"), world->catalogue->mountainTexture);
    // The model draws with its own copy, so setting its texture leaves the source material
    // unchanged.
    EXPECT_NE(m->terrainMaterial, world->modelMaterial);
    const auto& mesh = m->GetComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh->uv(2).size(), mesh->vertices().size());
    // The third UV set holds world position divided by map size, so the expected value has to go
    // through the placed model's transform, not the raw vertex.
    const engine::Vec3 w = m->transform()->TransformPoint(mesh->vertices()[1]);
    EXPECT_NEAR(mesh->uv(2)[1].x, w.x / map->worldWidth, 1e-5f);
    EXPECT_NEAR(m->transform()->position().y, 3.0f, 1e-5f);
    ExpectLinksBothWays(map);
}

TEST_F(MountainTest, RidgeGroupIsBoundedAndLargerFootprintsReplaceSmallerOnes) {
    TerrainHexMap* map = Map();
    for (int col = 1; col <= 10; ++col) {
        Cell(map, col, 6)->m_TileID = terraintest::Mountain;
    }
    HexGrid* base = Cell(map, 3, 6);
    map->CreateMountainModel(base);
    auto* first = dynamic_cast<MountainModel*>(base->mountainModel());
    ASSERT_NE(first, nullptr);
    // Ten mountain cells lie in a row, but one model takes three of them at most, and the count
    // below shows that a footprint larger than one cell was preferred.
    EXPECT_LE(first->grids.Count(), 3);
    EXPECT_GE(first->count, 2);
    // Again on a covered cell: nothing larger fits, nothing changes.
    const int models = map->mountainMeshs->Count();
    map->CreateMountainModel(base);
    EXPECT_EQ(base->mountainModel(), first);
    EXPECT_EQ(map->mountainMeshs->Count(), models);
    ExpectLinksBothWays(map);
}

TEST_F(MountainTest, LosingACellZeroesTheCountAndTheLastOneDestroysTheModel) {
    TerrainHexMap* map = Map();
    HexGrid* a = Cell(map, 4, 4);
    HexGrid* b = a->GetNeighbor(HexDir::E);
    a->m_TileID = b->m_TileID = terraintest::Mountain;
    map->CreateMountainModel(a);
    auto* m = dynamic_cast<MountainModel*>(a->mountainModel());
    ASSERT_NE(m, nullptr);
    // Both cells must share one model, otherwise removing b would not touch m and the checks below
    // would mean nothing.
    ASSERT_EQ(m->grids.Count(), 2);
    // The raw pointer m dangles once the last cell lets go. The Ref turns false when its object is
    // destroyed, so it can still be asked afterwards.
    engine::Ref<MountainModel> ref(m);
    vtest::LogCapture log;
    b->setMountainModel(nullptr);
    EXPECT_TRUE(log.contains("RemoveGrid:" + b->coord().ToString()));
    // The count drops to 0 although cell a is still attached: it describes the footprint, which no
    // longer matches, and not the cells left.
    EXPECT_EQ(m->count, 0);
    EXPECT_TRUE(m->enabled());
    a->setMountainModel(nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(map->mountainMeshs->Count(), 0);
}

TEST_F(MountainTest, MissingTemplateLogsAndPlacesNothing) {
    TerrainHexMap* map = Map();
    // Removed after the map is built, so the name is still in the table and gets chosen, and the
    // failure comes when its template is fetched.
    world->loader->Remove("battle-terrain", "rock_M1_v1");
    HexGrid* g = Cell(map, 5, 5);
    g->m_TileID = terraintest::Mountain;
    vtest::LogCapture log;
    map->CreateMountainModel(g);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "mountain model template not found: rock_M1_v1"));
    EXPECT_EQ(g->mountainModel(), nullptr);
}

TEST_F(MountainTest, LinksSurviveSavingAndLoadingTheMap) {
    TerrainHexMap* map = Map();
    for (int col = 2; col <= 7; ++col) {
        Cell(map, col, 3)->m_TileID = terraintest::Mountain;
        Cell(map, col, 4)->m_TileID = terraintest::Mountain;
    }
    for (int col = 2; col <= 7; ++col) {
        // A model placed for an earlier column may already cover this cell, so covered cells are
        // skipped.
        if (!Cell(map, col, 3)->mountainModel()) {
            map->CreateMountainModel(Cell(map, col, 3));
        }
    }
    ASSERT_GT(map->mountainMeshs->Count(), 1);
    ExpectLinksBothWays(map);
    // The tile config reference is cleared first, so the template is taken from a map without one.
    map->tileConfig.reset();
    auto tpl = engine::ObjectTemplate::FromObject(*map->sceneObject());
    // The original goes before the copy is made, so a link that still pointed at an old cell or
    // model could not pass the checks.
    engine::Engine::DestroyImmediate(map->sceneObject());
    engine::SceneObject* copy = engine::Instantiate(*tpl);
    auto* loaded = dynamic_cast<TerrainHexMap*>(copy->GetComponent<HexMap>());
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->setUpDone());
    EXPECT_GT(loaded->mountainMeshs->Count(), 1);
    ExpectLinksBothWays(loaded);
    // A change after loading still finds the cells of the stored model.
    auto* some = dynamic_cast<MountainModel*>(loaded->mountainMeshs->begin()->get());
    // Read before the removal: if this was the model's last cell, the model is destroyed and some
    // must not be used again, hence the condition below.
    const int cells = some->grids.Count();
    HexGrid* leaving = some->grids.begin()->get();
    leaving->setMountainModel(nullptr);
    if (cells > 1) {
        EXPECT_EQ(some->grids.Count(), cells - 1);
    }
    ExpectLinksBothWays(loaded);
}

} // namespace
