// The cliff table: classes of cells, keys, the name parser's rules and errors, the turned copies,
// listing order, and the fall-back order of the piece choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/TestSupport.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

using C = CliffType;

class CliffTableTest : public vtest::EngineTest {};

struct NameCase {
    const char* name;
    std::vector<std::string> keys; // the entries read from the name (turned copies come on top)
    const char* error;             // a log text of an error, or null
};

class CliffNameTest : public CliffTableTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CliffNameTest, ParsesOrRefuses) {
    const NameCase& c = GetParam();
    vtest::LogCapture log;
    CliffConfig table;
    table.InitAll({c.name});
    EXPECT_TRUE(log.contains(std::string("parse cliff prefab:") + c.name));
    EXPECT_TRUE(log.contains("Parse Cliff model complete:0"));
    if (c.error) {
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, std::string(c.error) + c.name)) << log.all();
    } else {
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.all();
    }
    for (const std::string& k : c.keys) {
        ASSERT_TRUE(table.transitions.ContainsKey(k)) << c.name << " lacks " << k;
        const CliffTransitionInfo& e = table.transitions.Get(k);
        EXPECT_EQ(e.prefab, c.name);
        EXPECT_EQ(e.rotation, engine::Vec3(0, 0, 0));
        EXPECT_EQ(e.GetKey(), k);
    }
    // Each direct entry has two turned copies; keys may coincide.
    EXPECT_LE(table.transitions.Count(), static_cast<int>(c.keys.size() * 3));
    if (c.keys.empty()) {
        EXPECT_EQ(table.transitions.Count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CliffNameTest,
    ::testing::Values(
        NameCase{"cliff_322-[0-1]12", {"322-012", "322-112"}, nullptr},
        NameCase{"cliff_322-12x3", {"322-123"}, nullptr}, // N 1, SE 2, SW 3: the x is skipped
        NameCase{"cliff_322-1[0-2]3]", {"322-103", "322-113", "322-123"}, nullptr},
        NameCase{"cliff_32-000", {"320-000"}, nullptr},         // a short head leaves S at All
        NameCase{"322-444", {"322-444"}, nullptr},              // no "_": the whole name
        NameCase{"cliff_3222-000", {}, nullptr},                // a long head skips the file silently
        NameCase{"cliff_322-[2-2]12", {}, "Cliff Name Error(endTypeInt <= startTypeInt):"},
        NameCase{"cliff_322-[1-32", {}, "Cliff Name Error:"},
        NameCase{"cliff_322-12", {}, "Cliff Name Error:"},       // the tail ends before its third role
        NameCase{"cliff_322", {}, "Cliff Name Error:"},
        NameCase{"cliff_3a2-000", {}, "Cliff Name Error:"},
        NameCase{"cliff_352-000", {}, "Cliff Name Error:"},      // no class 5
        NameCase{"cliff_322-0[x-2]0", {}, "Cliff Name Error:"},
        NameCase{"cliff_322-0[0-9]0", {}, "Cliff Name Error:"},
        NameCase{"cliff_322-070", {}, "Cliff Name Error:"}));

TEST_F(CliffTableTest, TurnedCopiesCarryTheRolesRound) {
    CliffConfig table;
    table.InitAll({"cliff_340-124"});
    ASSERT_EQ(table.transitions.Count(), 3);
    // Direct: NW 3, NE 4, S 0, N 1, SE 2, SW 4.
    const auto& a = table.transitions.Get("034-412"); // first copy: NW=S, NE=NW, S=NE, N=SW, SE=N, SW=SE
    EXPECT_EQ(a.rotation, engine::Vec3(0, 120, 0));
    const auto& b = table.transitions.Get("403-241"); // second: NW=NE, NE=S, S=NW, N=SE, SE=SW, SW=N
    EXPECT_EQ(b.rotation, engine::Vec3(0, 240, 0));
    EXPECT_EQ(b.prefab, "cliff_340-124");
}

TEST_F(CliffTableTest, LaterNameWinsAndTheScanGoesOnAfterAnError) {
    CliffConfig table;
    table.InitAll({"a_322-000", "bad_3x2-000", "b_322-000"});
    EXPECT_EQ(table.transitions.Get("322-000").prefab, "b_322-000");
    EXPECT_EQ(table.transitions.Get("232-000").prefab, "b_322-000");
}

TEST_F(CliffTableTest, ListingOrderOfDistinctClassesDoesNotChangeTheTable) {
    terraintest::World world;
    std::vector<std::string> names = world.pieceNames;
    std::mt19937 rng(7);
    std::shuffle(names.begin(), names.end(), rng);
    CliffConfig shuffled;
    shuffled.InitAll(names);
    ASSERT_EQ(shuffled.transitions.Count(), world.cliffs->transitions.Count());
    for (const auto& [key, e] : world.cliffs->transitions) {
        ASSERT_TRUE(shuffled.transitions.ContainsKey(key));
        EXPECT_EQ(shuffled.transitions.Get(key), e);
    }
    // Every trio but 222 resolves, through the far-role wildcards.
    EXPECT_EQ(world.pieceNames.size(), 44u);
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 5; ++c) {
                if (a == 2 && b == 2 && c == 2) {
                    continue;
                }
                EXPECT_NE(world.cliffs->GetPrefab(C(a), C(b), C(c), C::Elevation, C::Ocean, C::Plane), nullptr);
            }
}

TEST_F(CliffTableTest, FlatVertexGetsNoPieceAndNoError) {
    CliffConfig table;
    vtest::LogCapture log;
    EXPECT_EQ(table.GetPrefab(C::Plane, C::Plane, C::Plane, C::All, C::Ocean, C::Elevation2), nullptr);
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

TEST_F(CliffTableTest, FallBackTriesTheWildcardsInOrderAndLogsTheExactKeyAtTheEnd) {
    const std::vector<std::string> order = {"223-222", "223-220", "223-202", "223-200",
                                            "223-022", "223-020", "223-002", "223-000"};
    for (size_t present = 0; present < order.size(); ++present) {
        CliffConfig table;
        // Every key from `present` on exists; the first of them must win.
        for (size_t k = present; k < order.size(); ++k) {
            CliffTransitionInfo e;
            e.prefab = order[k];
            table.transitions.Set(order[k], e);
        }
        const auto* got = table.GetPrefab(C::Plane, C::Plane, C::Elevation, C::Plane, C::Plane, C::Plane);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->prefab, order[present]);
    }
    CliffConfig empty;
    vtest::LogCapture log;
    EXPECT_EQ(empty.GetPrefab(C::Plane, C::Plane, C::Elevation, C::Plane, C::Plane, C::Plane), nullptr);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "不存在的悬崖过渡类型:223-222"));
    // Inner roles are never relaxed: an All in them is looked up literally.
    CliffConfig t2;
    t2.transitions.Set("023-000", CliffTransitionInfo());
    EXPECT_NE(t2.GetPrefab(C::All, C::Plane, C::Elevation, C::Ocean, C::Ocean, C::Ocean), nullptr);
    EXPECT_EQ(t2.GetPrefab(C::Elevation, C::Plane, C::Elevation, C::Ocean, C::Ocean, C::Ocean), nullptr);
}

TEST_F(CliffTableTest, CellClasses) {
    terraintest::World world(false);
    TerrainHexMap* map = world.Build(4, 4, [&] { Step(); });
    HexGrid* g = map->grids[5].get();
    const std::pair<int, int> land[] = {{0, 2}, {1, 3}, {2, 4}, {3, 0}, {-1, 0}};
    for (auto [elev, cls] : land) {
        g->m_Elevation = elev;
        EXPECT_EQ(CliffTransitionInfo::DirToCliffType(g), C(cls)) << elev;
    }
    g->m_TileID = terraintest::Ocean;
    g->m_Elevation = 2;
    EXPECT_EQ(CliffTransitionInfo::DirToCliffType(g), C::Ocean);
    EXPECT_EQ(CliffTransitionInfo::DirToCliffType(nullptr), C::Plane);
    EXPECT_EQ(CliffTransitionInfo::GetKey(C::Elevation, C::Plane, C::Plane, C::All, C::Ocean, C::Plane), "322-012");
}

} // namespace
