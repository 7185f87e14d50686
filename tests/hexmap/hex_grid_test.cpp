// Cells: heights, edges, cliffs, neighbour links, the corner tests, colour, highlight pulse, fog
// repaint, see-through models and the tile catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Renderer.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexMap.h"
#include "hexmap/TileTheme.h"
#include "support/TestSupport.h"

using namespace Ostrel;
using engine::Vec3;

namespace {

// Tile ids used throughout the fixture. Build adds the tiles in this order, so in its catalogue an
// id is also the list position.
constexpr int kPlain = 0, kMountain = 1, kWater = 2;

// Stands in for the real map and does not call the base CreateRenderGrid, so a test sees which
// cell asked for a redraw and how many chunks it passed, with no rendering.
class RecordingMap : public HexMap {
public:
    void CreateRenderGrid(HexGrid* grid,
                          const std::vector<engine::Ref<HexTerrainChunkBase>>& chunks) override {
        renderCalls.push_back({grid, chunks.size()});
    }
    std::vector<std::pair<HexGrid*, size_t>> renderCalls;
};

// Counts Triangulate calls instead of building a mesh, so a chunk rebuilt twice for one change
// shows up as 2.
class CountingTerrainChunk : public HexTerrainChunkBase {
public:
    void Triangulate() override { ++builds; }
    int builds = 0;
};

// Keeps the colour changes a cell forwards to its chunk, in call order, without touching a mesh.
class RecordingGridChunk : public HexGridChunk {
public:
    void ChangeGridColor(HexGrid* grid, engine::Color c) override { colours.push_back({grid, c}); }
    std::vector<std::pair<HexGrid*, engine::Color>> colours;
};

// Logs by coordinate, so the hand-over test can compare the exact sequence of joins and leaves for
// one model.
class RecordingMountain : public MountainModelBase {
public:
    void AddGrid(HexGrid* g) override { log.push_back("add " + g->coord().ToString()); }
    void RemoveGrid(HexGrid* g) override { log.push_back("remove " + g->coord().ToString()); }
    std::vector<std::string> log;
};

// Logs the object name with the kind of repaint. The single list keeps the order between decor and
// building.
class RecordingDisplay : public BoardDisplay {
public:
    void Insight(engine::SceneObject* o) override { log.push_back("insight " + o->name()); }
    void UnderFog(engine::SceneObject* o) override { log.push_back("fog " + o->name()); }
    std::vector<std::string> log;
};

std::shared_ptr<Tile> MakeTile(const std::string& name, int id, bool canPass, bool water = false) {
    auto t = std::make_shared<Tile>();
    t->name = name;
    t->id = id;
    t->canPass = canPass;
    t->isWater = water;
    return t;
}

// A map of cells made in code and linked the way a map template links them.
class HexGridTest : public vtest::EngineTest {
protected:
    // Makes w * l cells in row-major order, then links them. Calling it again replaces map and
    // grids with new objects and does not destroy the earlier ones, so pointers taken before the
    // call belong to the old map.
    void Build(int w, int l) {
        auto* root = engine::SceneObject::Create("HexMap");
        map = root->AddComponent<RecordingMap>();
        map->width = w;
        map->length = l;
        map->tileConfig = std::make_shared<TileConfig>();
        map->tileConfig->AddTile(MakeTile("Plain", kPlain, true));
        map->tileConfig->AddTile(MakeTile("Mountain", kMountain, false));
        map->tileConfig->AddTile(MakeTile("Water", kWater, false, true));
        grids.clear();
        for (int row = 0; row < l; ++row) {
            for (int col = 0; col < w; ++col) {
                auto* o =
                    engine::SceneObject::Create("grid_" + std::to_string(col) + "_" + std::to_string(row));
                o->transform()->SetParent(root->transform());
                auto* g = o->AddComponent<HexGrid>();
                g->Init(HexCoord::FromOffsetCoord(col, row), kPlain, map);
                grids.push_back(g);
            }
        }
        // Each cell links only back to cells with a lower index: W, SW and SE. SetNeighbor also
        // fills the opposite side, which is why tests can ask for E, NE and NW though nothing here
        // sets them.
        for (int i = 0; i < w * l; ++i) {
            const int col = i % w, row = i / w;
            HexGrid* g = grids[i];
            if (col > 0) {
                g->SetNeighbor(HexDir::W, grids[i - 1]);
            }
            if (row > 0) {
                // Odd rows sit half a cell towards E. With w = 4, cell (1,1) has index 5 and gets
                // SW = 1 and SE = 2, while cell (1,2) has index 9 and gets SE = 5 and SW = 4.
                // Swapping the branches would break the match with the coordinates.
                if (row & 1) {
                    g->SetNeighbor(HexDir::SW, grids[i - w]);
                    if (col < w - 1) {
                        g->SetNeighbor(HexDir::SE, grids[i - w + 1]);
                    }
                } else {
                    g->SetNeighbor(HexDir::SE, grids[i - w]);
                    if (col > 0) {
                        g->SetNeighbor(HexDir::SW, grids[i - w - 1]);
                    }
                }
            }
        }
    }
    // Row-major lookup with no range check: on a map 4 wide, At(2, 1) is grids[6].
    HexGrid* At(int col, int row) { return grids[row * map->width + col]; }

    RecordingMap* map = nullptr;
    std::vector<HexGrid*> grids;
};

// Compares every link with the neighbour coordinate computed from the cell itself, so wrong
// offsets in either row parity fail here. Missing neighbours are skipped.
TEST_F(HexGridTest, LinksFollowTheCoordinates) {
    Build(4, 4);
    for (HexGrid* g : grids) {
        for (int d = 0; d < 6; ++d) {
            HexGrid* n = g->GetNeighbor(static_cast<HexDir>(d));
            if (n) {
                EXPECT_TRUE(n->coord().Equals(g->coord().GetCoord(static_cast<HexDir>(d))))
                    << g->coord().ToString();
            }
        }
    }
    // A null neighbour and a direction outside 0 to 5 are reported by different exception types,
    // and reading checks the direction as well as writing.
    EXPECT_THROW(At(1, 1)->SetNeighbor(HexDir::E, nullptr), std::invalid_argument);
    EXPECT_THROW(At(1, 1)->SetNeighbor(static_cast<HexDir>(6), At(2, 1)), std::out_of_range);
    EXPECT_THROW(At(1, 1)->GetNeighbor(static_cast<HexDir>(-1)), std::out_of_range);
}

TEST_F(HexGridTest, HeightsPointsAndRects) {
    Build(4, 4);
    HexGrid* g = At(0, 0);
    // Height is 3 + 4 * level, so level 2 gives 11 and level -1 gives -1. The field is written
    // directly, which skips the rebuild that setElevation starts.
    for (const auto& [level, height] :
         std::vector<std::pair<int, float>>{{0, 3}, {1, 7}, {2, 11}, {-1, -1}}) {
        g->m_Elevation = level;
        EXPECT_FLOAT_EQ(g->GetHeight(), height);
        EXPECT_EQ(g->IsHighLand(), level > 0);
    }
    g->m_Elevation = 1;
    // The local point is added to the cell centre at the cell's height: at level 1, y = 7 + 2 = 9.
    // The centre of cell (0,0) is about (17.32, 18.66) in x and z.
    const Vec3 p = g->TransformPoint({1, 2, 3});
    EXPECT_NEAR(p.x, 18.320507f, 1e-4f);
    EXPECT_NEAR(p.y, 9.0f, 1e-4f);
    EXPECT_NEAR(p.z, 21.660254f, 1e-4f);
    // The rectangle lies in the x-z plane, so r.y is a z value. It is centred on the cell: 8.66 +
    // 17.32 / 2 = 17.32 and 8.66 + 20 / 2 = 18.66.
    const engine::Rect r = g->Rect();
    EXPECT_NEAR(r.x, 8.660253f, 1e-4f);
    EXPECT_NEAR(r.y, 8.660254f, 1e-4f);
    EXPECT_NEAR(r.width, 17.320507f, 1e-4f);
    EXPECT_NEAR(r.height, 20.0f, 1e-4f);
}

// A cell is an edge when it lacks a neighbour on some side. On a 4 by 4 map that leaves four inner
// cells, and a lone cell counts as an edge too.
TEST_F(HexGridTest, EdgesOfTheMap) {
    Build(4, 4);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const bool inner = col > 0 && col < 3 && row > 0 && row < 3;
            EXPECT_EQ(At(col, row)->isEdge(), !inner) << col << "," << row;
        }
    }
    Build(1, 1);
    EXPECT_TRUE(At(0, 0)->isEdge());
}

TEST_F(HexGridTest, CliffsTilesAndMissingTiles) {
    Build(4, 4);
    HexGrid* g = At(1, 1);
    HexGrid* e = g->GetNeighbor(HexDir::E);
    // A cliff needs a level difference of at least 2 in either direction; one level is still a
    // slope.
    for (const auto& [diff, cliff] :
         std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}, {-2, true}, {-1, false}}) {
        e->m_Elevation = diff;
        EXPECT_EQ(g->IsCliff(HexDir::E), cliff) << diff;
    }
    EXPECT_FALSE(At(0, 0)->IsCliff(HexDir::W)); // no neighbour
    EXPECT_TRUE(g->CanPass());
    e->m_TileID = kMountain;
    EXPECT_TRUE(g->IsMountain(HexDir::E));
    EXPECT_TRUE(g->tile()->name == "Plain");
    g->setTile(map->tileConfig->TryGetTile("Water"));
    EXPECT_EQ(g->m_TileID, kWater);
    // An unknown id is tolerated by tile(), which returns null, but CanPass and IsMountain throw.
    // IsMountain looks at the neighbour's tile, so there the bad id is set on e.
    g->m_TileID = 42; // not in the catalogue
    EXPECT_FALSE(g->tile());
    EXPECT_THROW(g->CanPass(), std::runtime_error);
    e->m_TileID = 42;
    EXPECT_THROW(g->IsMountain(HexDir::E), std::runtime_error);
}

// For corner N the two cells beside it are P = NE and Q = NW. The offset is the normalized sum of
// unit vectors pointing away from the mountains, plus a step along the P-Q edge when only one side
// is a mountain.
TEST_F(HexGridTest, MountainCorners) {
    struct Case {
        const char* what;
        int col, row;
        HexCorner corner;
        std::vector<HexDir> mountains; // neighbours of the cell made mountains
        bool result;
        Vec3 offset;
    };
    const float s = 0.8660254f;
    const Vec3 onlyP = Vec3(-0.5f - 1.0f, 0, -s).Normalized(); // -u(NE) + u(W)
    // The edge case returns false yet still expects the offset (-1, 0, 0), pointing away from the
    // mountain at E. Callers must go by the returned flag, not by a non-zero offset.
    const Case cases[] = {
        {"both sides", 1, 1, HexCorner::N, {HexDir::NE, HexDir::NW}, true, {0, 0, -1}},
        {"one side, the other cell exists", 1, 1, HexCorner::N, {HexDir::NE}, true, onlyP},
        {"none", 1, 1, HexCorner::N, {}, false, {0, 0, 0}},
        {"edge: only P and Q missing", 1, 0, HexCorner::SE, {HexDir::E}, false, {-1, 0, 0}},
        {"not a corner", 1, 1, static_cast<HexCorner>(6), {HexDir::NE, HexDir::NW}, false, {0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new map for each case, so tile ids set by an earlier case do not carry over.
        Build(4, 4);
        HexGrid* g = At(k.col, k.row);
        for (HexDir d : k.mountains) {
            g->GetNeighbor(d)->m_TileID = kMountain;
        }
        Vec3 offset;
        EXPECT_EQ(g->IsMountainCorner(k.corner, offset), k.result);
        EXPECT_NEAR(offset.x, k.offset.x, 1e-4f);
        EXPECT_NEAR(offset.z, k.offset.z, 1e-4f);
    }
}

// The cell stays at level 0, so a side is a cliff from level 2 up. Levels 2 and 4 make both sides
// and the edge between them cliffs; then a third vector joins the sum and which side it favours
// depends on the corner.
TEST_F(HexGridTest, CliffCorners) {
    struct Case {
        const char* what;
        HexCorner corner;
        int pLevel, qLevel;
        bool result;
        Vec3 offset;
    };
    const float s = 0.866f;
    const Case cases[] = {
        // N: P = NE, Q = NW, P to Q = W.
        {"P only, edge P-Q a cliff", HexCorner::N, 2, 0, true, Vec3(-0.5f - 1.0f, 0, -s).Normalized()},
        {"both, edge not a cliff", HexCorner::N, 2, 2, true, {0, 0, -1}},
        {"both and the edge: side P", HexCorner::N, 2, 4, true, Vec3(-1.0f, 0, -2 * s).Normalized()},
        // NE: P = E, Q = NE, P to Q = NW; both and the edge: side Q, so - u(NW).
        {"both and the edge: side Q", HexCorner::NE, 2, 4, true, Vec3(-1.0f, 0, -2 * s).Normalized()},
        {"flat", HexCorner::N, 0, 1, false, {0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Build(4, 4);
        HexGrid* g = At(1, 2);
        // P and Q per corner, in the order of pLevel and qLevel. Swapping a pair would turn the
        // offset towards the wrong side.
        const auto sides =
            k.corner == HexCorner::N ? std::pair{HexDir::NE, HexDir::NW} : std::pair{HexDir::E, HexDir::NE};
        g->GetNeighbor(sides.first)->m_Elevation = k.pLevel;
        g->GetNeighbor(sides.second)->m_Elevation = k.qLevel;
        Vec3 offset;
        EXPECT_EQ(g->IsCliffCorner(k.corner, offset), k.result);
        EXPECT_NEAR(offset.x, k.offset.x, 1e-4f);
        EXPECT_NEAR(offset.z, k.offset.z, 1e-4f);
    }
}

TEST_F(HexGridTest, ElevationRebuildsEachTouchedChunkOnce) {
    Build(4, 4);
    auto* a = engine::SceneObject::Create("terrain_0_0")->AddComponent<CountingTerrainChunk>();
    auto* b = engine::SceneObject::Create("terrain_1_0")->AddComponent<CountingTerrainChunk>();
    for (HexGrid* g : grids) {
        g->chunk2 = a;
    }
    // Cell (2,2) and its other five neighbours share chunk a; only the E neighbour lies in b.
    // Raising the cell must therefore rebuild two chunks, not one per cell.
    At(2, 2)->GetNeighbor(HexDir::E)->chunk2 = b;
    At(2, 2)->setElevation(2);
    EXPECT_EQ(At(2, 2)->elevation(), 2);
    EXPECT_EQ(a->builds, 1);
    EXPECT_EQ(b->builds, 1);
    // The map is told once, after duplicates are dropped: seven cells are touched, but two chunks
    // are passed.
    ASSERT_EQ(map->renderCalls.size(), 1u);
    EXPECT_EQ(map->renderCalls[0].first, At(2, 2));
    EXPECT_EQ(map->renderCalls[0].second, 2u);
}

TEST_F(HexGridTest, ColourChunksAndAffectedSets) {
    Build(8, 4);
    auto* c0 = engine::SceneObject::Create("chunk_0_0")->AddComponent<RecordingGridChunk>();
    auto* c1 = engine::SceneObject::Create("chunk_1_0")->AddComponent<RecordingGridChunk>();
    // Two chunks of 4 by 4 cells side by side. Slots run from 0 to 15, so cell (5,2) takes slot 2
    // * 4 + 1 = 9 of c1, and slot 16 is refused.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 8; ++col) {
            (col < 4 ? c0 : c1)->AddGrid((row % 4) * 4 + col % 4, At(col, row));
        }
    }
    EXPECT_EQ(At(5, 2)->chunk(), c1);
    EXPECT_THROW(c0->AddGrid(16, At(0, 0)), std::out_of_range);
    At(3, 1)->setColor({1, 0, 0, 1});
    ASSERT_EQ(c0->colours.size(), 1u);
    EXPECT_EQ(c0->colours[0].first, At(3, 1));
    std::vector<engine::Ref<HexGridChunk>> chunks;
    // Cell (3,1) is in c0 but its E neighbour (4,1) is in c1, so both are collected. Cell (0,0)
    // then adds nothing new, since the list is appended to without repeats.
    At(3, 1)->AddAffectChunks(chunks);
    At(0, 0)->AddAffectChunks(chunks);
    EXPECT_EQ(chunks.size(), 2u); // each once
    // The set holds the cell itself and its existing neighbours: 1 + 6 inside the map, and 1 + 2
    // (E and NE) at cell (0,0).
    EXPECT_EQ(At(1, 1)->GetAffectGrids().size(), 7u);
    EXPECT_EQ(At(0, 0)->GetAffectGrids().size(), 3u);
}

TEST_F(HexGridTest, HighlightPulsesFromTheCurrentColour) {
    Build(4, 4);
    HexGrid* g = At(1, 1);
    g->setColor({0.1f, 0.2f, 0.3f, 1});
    Step(0.5f); // game time 0.5
    // The amount added to each channel for the final colour. The factor swings between 0 and 0.8,
    // so the pulse stops short of that colour.
    const float lift = 150.0f / 255.0f;
    // The phase comes from game time, not from the moment the highlight starts. At 1.0 the swing
    // has turned back: 0.8 - 0.2 = 0.6.
    g->setHighlight(true); // first step at once: factor PingPong(0.5, 0.8) = 0.5
    EXPECT_NEAR(g->Color().r, 0.1f + 0.5f * lift, 1e-4f);
    Step(0.5f); // time 1.0: factor 0.6
    EXPECT_NEAR(g->Color().g, 0.2f + 0.6f * lift, 1e-4f);
    const engine::Color now = g->Color();
    g->setHighlight(true); // restarts from the brightened colour
    EXPECT_NEAR(g->highlightFinalColor.b, now.b + lift, 1e-4f);
    Step(0.2f);
    // Switching off stops the pulse and leaves the colour where it was; the colour from before the
    // highlight is not restored.
    g->setHighlight(false);
    const engine::Color last = g->Color();
    Steps(3);
    EXPECT_EQ(g->Color(), last);
    g->setColor({1, 1, 1, 1});
    g->setHighlight(true);
    EXPECT_NEAR(g->highlightFinalColor.r, 1.0f + lift, 1e-4f); // not clamped
}

TEST_F(HexGridTest, FogRepaintsDecorAndBuilding) {
    Build(4, 4);
    auto display = std::make_shared<RecordingDisplay>();
    BoardDisplay::Install(display);
    HexGrid* g = At(1, 1);
    g->decor = engine::SceneObject::Create("tree");
    auto* model = engine::SceneObject::Create("model")->AddComponent<ObjectModel>();
    model->go = engine::SceneObject::Create("town");
    g->buildingModel = model;

    // The setter compares with the current state and returns without repainting when it is equal;
    // SetFowState repaints regardless. That is why the log holds two insight pairs before the fog
    // pair.
    g->setFowState(FogState::UnExplored); // already so: nothing
    EXPECT_TRUE(display->log.empty());
    g->setFowState(FogState::Insight);
    g->SetFowState(FogState::Insight); // direct call repaints again
    g->setFowState(FogState::Covered);
    EXPECT_EQ(display->log, (std::vector<std::string>{"insight tree", "insight town", "insight tree",
                                                      "insight town", "fog tree", "fog town"}));
}

TEST_F(HexGridTest, MountainModelHandOver) {
    Build(4, 4);
    auto* m1 = engine::SceneObject::Create("m1")->AddComponent<RecordingMountain>();
    auto* m2 = engine::SceneObject::Create("m2")->AddComponent<RecordingMountain>();
    HexGrid* g = At(0, 0);
    // Setting a model removes the cell from the previous one and adds it to the new one; null only
    // removes. Each model ends with one add and one remove, so neither keeps a cell it no longer
    // owns.
    g->setMountainModel(m1);
    g->setMountainModel(m2);
    g->setMountainModel(nullptr);
    EXPECT_EQ(m1->log, (std::vector<std::string>{"add (0, 0, 0)", "remove (0, 0, 0)"}));
    EXPECT_EQ(m2->log, (std::vector<std::string>{"add (0, 0, 0)", "remove (0, 0, 0)"}));
}

TEST_F(HexGridTest, HideAndShowTouchOnlyTransparentChildren) {
    auto transparent =
        std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Toon/Transparent"));
    transparent->SetColor("_Color", {0.2f, 0.3f, 0.4f, 1});
    auto opaque = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Toon/Lit"));
    auto* go = engine::SceneObject::Create("house");
    // Builds a child with its own renderer. The same transparent material is shared by wall and
    // window, so a change made to the asset itself would show on both.
    const auto child = [&](const char* name, std::shared_ptr<engine::Material> m,
                           engine::SceneObject* parent) {
        auto* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(parent->transform());
        auto* r = o->AddComponent<engine::Renderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    };
    auto* see = child("wall", transparent, go);
    auto* solid = child("roof", opaque, go);
    auto* deep = child("window", transparent, see->sceneObject());

    // Hide gives the renderer its own copy of the material and sets alpha to 0.4 there. It looks
    // at direct children only, so window, a grandchild, keeps the shared material.
    HexGrid::Hide(go);
    EXPECT_NE(see->sharedMaterial(), transparent);
    EXPECT_FLOAT_EQ(see->sharedMaterial()->GetColor("_Color").a, 0.4f);
    EXPECT_FLOAT_EQ(transparent->GetColor("_Color").a, 1.0f); // the shared asset is untouched
    EXPECT_EQ(solid->sharedMaterial(), opaque);
    EXPECT_EQ(deep->sharedMaterial(), transparent);
    // Show sets alpha back to 1 on the renderer's own copy and does not reattach the shared asset.
    // The other channels stay as they were, and a null object is accepted by both calls.
    HexGrid::Show(go);
    EXPECT_NE(see->sharedMaterial(), transparent);
    const engine::Color c = see->sharedMaterial()->GetColor("_Color");
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.3f);
    HexGrid::Hide(nullptr);
    HexGrid::Show(nullptr);
}

TEST(TileCatalogueTest, LookupsInListOrder) {
    TileConfig cfg;
    EXPECT_EQ(cfg.name, "Default");
    auto a = MakeTile("Plain", 1, true);
    a->bit = 4;
    a->splatID = 2;
    a->splatStyle->texture = std::make_shared<engine::Texture2D>(2, 2);
    auto b = MakeTile("Mountain", 1, false);
    b->bit = 8;
    cfg.AddTile(a);
    cfg.AddTile(b);
    // TryGetTileByIndex searches by id, whereas GetTile further down takes a list position. With
    // both ids equal to 1, the first returns a and the second returns b.
    EXPECT_EQ(cfg.TryGetTileByIndex(1), a); // the earlier of two with the same id
    EXPECT_EQ(cfg.TryGetTileByBit(8), b);
    EXPECT_EQ(cfg.TryGetTile("Mountain"), b);
    EXPECT_TRUE(b->isMountain());
    EXPECT_FALSE(cfg.TryGetTile("Sea"));
    EXPECT_EQ(cfg.GetSplat(2), a->splatStyle->texture);
    EXPECT_FALSE(cfg.GetSplat(3));
    EXPECT_EQ(cfg.GetTile(1), b);
    EXPECT_THROW(cfg.GetTile(2), std::out_of_range);
    // Deletion goes by pointer, so a separate tile with the same name and id removes nothing.
    cfg.DeleteTile(MakeTile("Plain", 1, true)); // an equal tile is not the same tile
    EXPECT_EQ(cfg.tiles->size(), 2u);
    cfg.DeleteTile(a);
    EXPECT_EQ(cfg.TryGetTileByIndex(1), b);
    EXPECT_EQ(TileConfig::GetPath("Snow"), "Assets/Config/Ostrel.TileConfig-Snow.asset");
    EXPECT_EQ(TileTheme::GetPath(), "Assets/Config/Ostrel.TileTheme.asset");
}

// The name is the key of a theme. The second Grass is dropped with a warning and the first stays,
// so GetTheme still returns a.
TEST(TileCatalogueTest, ThemesRefuseDuplicateNames) {
    vtest::LogCapture log;
    TileTheme theme;
    auto a = std::make_shared<TileConfig>();
    a->name = "Grass";
    auto b = std::make_shared<TileConfig>();
    b->name = "Grass";
    theme.AddTheme(a);
    theme.AddTheme(b);
    EXPECT_EQ(theme.allThemes->size(), 1u);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "已经存在的主题:Grass"));
    EXPECT_EQ(theme.GetTheme("Grass"), a);
    theme.RemoveTheme("Grass");
    EXPECT_FALSE(theme.GetTheme("Grass"));
}

TEST(TileCatalogueTest, IconIsAnRgbCopyMadeOnce) {
    Tile t;
    // Without a texture there is no icon, and that null result is not remembered: the call after
    // the texture is set builds one. From then on the same object is returned.
    EXPECT_FALSE(t.Icon());
    auto src = std::make_shared<engine::Texture2D>(2, 1);
    src->SetPixel(0, 0, {1, 0, 0, 0.5f});
    src->SetPixel(1, 0, {0, 1, 0, 1});
    t.splatStyle->texture = src;
    const auto icon = t.Icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(icon->mipChain());
    EXPECT_EQ(icon->width(), 2);
    EXPECT_EQ(icon->GetPixel(1, 0), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(t.Icon(), icon);
}

// Different textures of different sizes are equal when their names match, and the hash has to
// agree with that. Renaming a texture therefore changes what its style equals.
TEST(TileCatalogueTest, SplatStylesCompareByTextureName) {
    SplatStyle a, b;
    a.texture = std::make_shared<engine::Texture2D>(1, 1);
    a.texture->setName("sand");
    b.texture = std::make_shared<engine::Texture2D>(4, 4);
    b.texture->setName("sand");
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(nullptr));
    b.texture->setName("rock");
    EXPECT_FALSE(a.Equals(&b));
}

} // namespace
