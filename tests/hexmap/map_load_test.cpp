// Maps built in code, stored as templates in an in-memory bundle loader and loaded under a parent
// through HexMap.LoadMapAsync: what arrives, in which order the callbacks come, reuse of a loaded
// map, the failure paths, and the look-ups, heights and cell operations of the loaded map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "hexmap/map_fixture.h"
#include "support/TestSupport.h"

using namespace Ostrel;

namespace {

// Rig and fog texture that remember what the map asked of them.
class RecordingRig : public HexCameraBase {
public:
    // Corner pairs in call order, lower-left first. The bounds test reads the last entry, so what
    // counts is the final hand-over however often the map sends them.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> bounds;
    void SetBound(engine::Vec3 lb, engine::Vec3 rt) override { bounds.push_back({lb, rt}); }
};

// Replaces the fog texture work with counters and does not call the base. The reuse test compares
// canPass before and after a second load to show that no set-up ran, and other tests use
// visibility to see which cells were refreshed.
class RecordingFog : public HexGridShaderDataBase {
public:
    int initialized = 0;
    int canPass = 0;
    // Keeps duplicates, because refreshing a cell whose state did not change has to show up as an
    // entry of its own.
    std::vector<engine::Ref<HexGrid>> visibility;
    void Initialize(int, int, HexMap*) override { ++initialized; }
    void RefreshVisibility(HexGrid* g) override { visibility.emplace_back(g); }
    void RefreshCanPass(HexGrid*) override { ++canPass; }
};

// Stands in for the overlay mesh of a chunk and logs each colour passed down. Since nothing
// reaches the base, step and processGrids show just what ProcessHexMesh sets.
class RecordingMesh : public HexMeshChunkBase {
public:
    std::vector<std::pair<engine::Ref<HexGrid>, engine::Color>> colours;
    void ChangeColor(HexGrid* g, engine::Color c) override { colours.emplace_back(g, c); }
};

// Shared ground for the map tests: recording components registered by name, a fresh set of
// in-memory assets and an object to load maps under. Load starts a load and logs its callbacks,
// LoadedMap finds the result, and LoadFully does both, with the frames needed in between.
class MapLoadTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // The fixture looks up the rig by this name while it builds a template and falls back to a
        // plain HexCameraBase when nothing fitting is registered. The recorders must therefore be
        // registered before the first AddMap, or the dynamic_casts in the tests would give null.
        engine::ComponentTypes::Register<RecordingRig>("Ostrel.HexCamera");
        engine::ComponentTypes::Register<RecordingFog>("Ostrel.HexGridShaderData");
        engine::ComponentTypes::Register<RecordingMesh>("Ostrel.HexMeshChunk");
        assets = std::make_unique<maptest::Assets>();
        parent = engine::SceneObject::Create("Battle")->transform();
    }
    void TearDown() override {
        // Released before the base tear-down, so the test's own hold on loader, templates and
        // textures ends while the engine fixture is still up.
        assets.reset();
        vtest::EngineTest::TearDown();
    }

    // Loads the map and records every callback as text.
    void Load(const std::string& name) {
        // Returns before the load is complete; the rest runs at later frame ends. The last
        // callback passed is the first one called: "ok" comes within the call and "complete" three
        // steps later. The lambdas capture this, so events can grow while a test steps on.
        HexMap::LoadMapAsync(
            name, parent,
            [this](bool ok) { events.push_back(std::string("complete ") + (ok ? "true" : "false")); },
            [this](int perc, const std::string& desc) {
                events.push_back(std::to_string(perc) + " " + desc);
            },
            [this](bool ok) { events.push_back(std::string("ok ") + (ok ? "true" : "false")); });
    }
    // Looks at the first child alone, which is where a load puts its map and where the next load
    // looks for one to reuse. Gives null for an empty parent or when another object holds that
    // place.
    HexMap* LoadedMap() const {
        if (parent->childCount() == 0) {
            return nullptr;
        }
        engine::SceneObject* o = parent->GetChild(0)->sceneObject();
        return o->name() == "HexMap" ? o->GetComponent<HexMap>() : nullptr;
    }
    // Template, load and three steps in one call. Three is the number of frame ends until
    // "complete true"; with fewer the map would be there but the load still under way.
    HexMap* LoadFully(const maptest::MapSpec& spec) {
        assets->AddMap(spec);
        Load(spec.name);
        Steps(3);
        return LoadedMap();
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::Transform* parent = nullptr;
    std::vector<std::string> events;
};

TEST_F(MapLoadTest, LoadedMapsKeepCellsTilesElevationsAndRecords) {
    // Size 4 gives a single chunk, so its edges are also the map's edges. Size 40 gives 100 chunks
    // and so tests the chunk arithmetic and the links across chunk borders.
    for (const int size : {4, 40}) {
        SCOPED_TRACE(size);
        maptest::MapSpec spec;
        spec.name = "Map" + std::to_string(size);
        spec.width = size;
        spec.length = size;
        spec.defaultFowState = static_cast<int>(FogState::Insight);
        HexMap* map = LoadFully(spec);
        ASSERT_TRUE(map);
        ASSERT_TRUE(map->setUpDone());
        EXPECT_EQ(map->mapName(), spec.name);
        ASSERT_EQ(map->grids.size(), static_cast<size_t>(size * size));
        // Chunks are 4 by 4 cells, so 4 x 4 cells make 1 chunk and 40 x 40 make 1600 / 16 = 100.
        // The terrain chunks run parallel to the overlay chunks, index for index.
        ASSERT_EQ(map->chunks.size(), static_cast<size_t>(size * size / 16));
        ASSERT_EQ(map->chunks2.size(), map->chunks.size());
        ASSERT_TRUE(map->tileConfig);
        EXPECT_EQ(map->tileConfig->name, "Default");
        EXPECT_TRUE(map->minimapTexture);
        EXPECT_TRUE(map->cliffMeshs && map->mountainMeshs);

        int units = 0, buildings = 0, top = 0;
        for (int row = 0; row < size; ++row) {
            for (int col = 0; col < size; ++col) {
                const int i = row * size + col;
                HexGrid* g = map->grids[static_cast<size_t>(i)].get();
                ASSERT_TRUE(g);
                const HexCoord c = HexCoord::FromOffsetCoord(col, row);
                // Four ways to one cell: flat index, hex coordinate, world position and fractional
                // offset. For the last, (2.5, 1.9) has to end in column 2, row 1, so the fraction
                // is dropped and not rounded.
                ASSERT_EQ(map->GetGrid(c), g) << col << "," << row;
                ASSERT_EQ(map->GetGrid(c.WorldCoord()), g);
                ASSERT_EQ(map->GetGridFromOffsetCoord(engine::Vec2(col + 0.5f, row + 0.9f)), g);
                EXPECT_EQ(g->m_TileID, maptest::IsWaterCell(col, row) ? maptest::kWater : maptest::kPlain);
                EXPECT_EQ(g->elevation(), maptest::ElevationOf(col, row));
                EXPECT_EQ(g->FowState(), FogState::Insight); // the map's default state when it starts
                EXPECT_EQ(g->Color(), engine::Color(1, 1, 1, 1));
                // Back references have to point into the copy. One left pointing at the tree the
                // template was made from would refer to a destroyed map.
                EXPECT_EQ(g->map.get(), map);
                // The cell sits in its chunk's slot, overlay and terrain alike.
                const size_t ci = static_cast<size_t>(col / 4 + (row / 4) * (size / 4));
                EXPECT_EQ(g->chunk(), map->chunks[ci].get());
                EXPECT_EQ(map->chunks[ci]->grids[static_cast<size_t>((row % 4) * 4 + col % 4)].get(), g);
                EXPECT_EQ(g->chunk2.get(), map->chunks2[ci].get());
                // Links both ways, none past the edge.
                if (col > 0) {
                    EXPECT_EQ(g->GetNeighbor(HexDir::W), map->GetGrid(c.GetCoord(HexDir::W)));
                } else {
                    EXPECT_EQ(g->GetNeighbor(HexDir::W), nullptr);
                }
                for (int d = 0; d < 6; ++d) {
                    // GetGrid gives null past the edge, so one comparison covers inner cells,
                    // where the neighbour must match, and border cells, where there must be no
                    // link.
                    EXPECT_EQ(g->GetNeighbor(static_cast<HexDir>(d)),
                              map->GetGrid(c.GetCoord(static_cast<HexDir>(d))));
                }
                if (g->unit) {
                    ++units;
                    // Units and buildings draw their ids from one counter, so the highest id is
                    // tracked over both kinds for the GetNewObjectID check below.
                    top = std::max(top, g->unit->id);
                    EXPECT_TRUE(maptest::HasUnit(i));
                }
                if (g->buildProperty) {
                    ++buildings;
                    top = std::max(top, g->buildProperty->id);
                    if (maptest::HasBridge(i)) {
                        // buildProperty is a pointer to a base type. The casts show that the
                        // derived type of a record survives being stored and copied, and
                        // flourishing shows that its own fields do too.
                        EXPECT_TRUE(std::dynamic_pointer_cast<BrigeProperty>(g->buildProperty));
                    } else {
                        auto city = std::dynamic_pointer_cast<CityProperty>(g->buildProperty);
                        ASSERT_TRUE(city);
                        EXPECT_EQ(city->flourishing, i);
                    }
                }
            }
        }
        EXPECT_GT(units, 0);
        // More than one, because the fixture's single bridge would satisfy a test for more than
        // zero without any city having arrived.
        EXPECT_GT(buildings, 1);
        EXPECT_EQ(map->FindAllArmy().size(), static_cast<size_t>(units));
        EXPECT_EQ(map->FindAllBuilding().size(), static_cast<size_t>(buildings));
        EXPECT_EQ(map->GetNewObjectID(), top + 1);
        // The overlay chunks were handed their cells when the map was built.
        auto* mesh = map->chunks[0]->hexMeshChunk.get();
        ASSERT_TRUE(mesh);
        // The destroyed map must be gone before the next size is loaded: LoadMapAsync would
        // otherwise take the first child named "HexMap" for the loaded map and hand back the 4 x 4
        // one.
        engine::Engine::DestroyImmediate(map->sceneObject());
        events.clear();
    }
}

TEST_F(MapLoadTest, ProgressArrivesInOrderOverThreeFrameEnds) {
    // An empty spec means the defaults: a 4 x 4 map "Demo", stored as "Demo_scene" in the bundle
    // "map-demo". The bundle name is in lower case, the asset name keeps its case.
    assets->AddMap({});
    vtest::LogCapture log;
    Load("Demo");
    // Both entries are there before any frame has passed: the template is copied and set up inside
    // the call, and the minimap is requested there as well.
    EXPECT_EQ(events, (std::vector<std::string>{"ok true", "15 加载小地图"}));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "加载地图:Demo"));
    EXPECT_EQ(assets->loader->requests("map-demo", "Demo_scene"), 1);
    EXPECT_EQ(assets->loader->requests("map-demo", "Demo_mini"), 1);
    // The preloads belong to the next frame end, so no request for music may have been made yet.
    EXPECT_EQ(assets->loader->requests("musics", "war"), 0);
    Step();
    EXPECT_EQ(events.back(), "35 加载模型");
    // Apart from "battle-terrain" the fixture stores nothing in these bundles. The requests are
    // made and come back empty, and the load goes on to its end regardless.
    for (const char* bundle : {"battle-models-archer", "battle-models-halberdier", "battle-models-brandreth",
                               "battle-terrain", "battle-models-ram", "musics"}) {
        EXPECT_GE(assets->loader->requests(bundle), 1) << bundle;
    }
    Step();
    EXPECT_EQ(events.back(), "95 载入完成");
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"ok true", "15 加载小地图", "35 加载模型", "95 载入完成",
                                                "complete true"}));
    // Extra frames to show that the load has stopped: a step that kept running would add a sixth
    // entry.
    Steps(3);
    EXPECT_EQ(events.size(), 5u);
    HexMap* map = LoadedMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(parent->GetChild(0)->sceneObject()->name(), "HexMap");
}

TEST_F(MapLoadTest, AnExistingFirstChildHexMapIsReused) {
    HexMap* first = LoadFully({});
    ASSERT_TRUE(first);
    auto* fog = dynamic_cast<RecordingFog*>(first->GridShaderData());
    ASSERT_TRUE(fog);
    // Taken after the first load as the base line. A second set-up of the same map would refresh
    // the passable state again and raise the count.
    const int canPass = fog->canPass;
    events.clear();
    Load("Demo");
    Steps(3);
    EXPECT_EQ(LoadedMap(), first);
    EXPECT_EQ(parent->childCount(), 1);
    // The count covers both loads, so 1 means that the second call made no request for the
    // template at all.
    EXPECT_EQ(assets->loader->requests("map-demo", "Demo_scene"), 1); // nothing loaded or copied again
    EXPECT_EQ(fog->canPass, canPass);                                 // and not set up again
    EXPECT_EQ(events, (std::vector<std::string>{"ok true", "15 加载小地图", "35 加载模型", "95 载入完成",
                                                "complete true"}));
}

TEST_F(MapLoadTest, ANewMapBecomesTheFirstChildBeforeOtherChildren) {
    // Placed under the parent first, so it starts out at index 0. The new map has to be moved in
    // front of it, or LoadedMap would find "Other" there and return null.
    engine::SceneObject::Create("Other")->transform()->SetParent(parent);
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->GetChild(1)->sceneObject()->name(), "Other");
}

TEST_F(MapLoadTest, AMissingSceneTemplateFailsBeforeAnyCallback) {
    // The exception leaves LoadMapAsync itself, so a caller has to catch it around the call; "ok
    // false" is reported for a template that exists but fails its set-up.
    EXPECT_THROW(Load("Nowhere"), std::runtime_error);
    Steps(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(MapLoadTest, AMapThatFailsItsSetUpIsDestroyedAtOnceAndReportedNotLoaded) {
    maptest::MapSpec spec;
    // The fixture builds the full map and removes the rig just before the template is taken, so
    // the rest of the template is complete and the lack of a rig is the one cause of failure.
    spec.withHexCamera = false;
    assets->AddMap(spec);
    vtest::LogCapture log;
    Load("Demo");
    // A failed set-up still reports through the "ok" callback, but neither progress nor "complete"
    // follows, so code that waits for "complete" alone would wait for ever.
    EXPECT_EQ(events, (std::vector<std::string>{"ok false"}));
    EXPECT_EQ(parent->childCount(), 0); // gone within the call
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "HexCamera"));
    // A second call in the same frame does not take the broken map for a loaded one.
    Load("Demo");
    EXPECT_EQ(events, (std::vector<std::string>{"ok false", "ok false"}));
    // Two requests show that the second call started afresh and did not find a leftover of the
    // first under the parent.
    EXPECT_EQ(assets->loader->requests("map-demo", "Demo_scene"), 2);
    Steps(4);
    EXPECT_EQ(events.size(), 2u); // no progress, no completion
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(MapLoadTest, AMissingMinimapOrPreloadIsNoFailure) {
    maptest::MapSpec spec;
    spec.withMini = false;
    HexMap* map = LoadFully(spec);
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->minimapTexture);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "complete true");
}

TEST_F(MapLoadTest, TheSharedThemeKeepsItsCataloguesForTheNextMap) {
    ASSERT_TRUE(LoadFully({}));
    EXPECT_FALSE(HexMap::tileTheme()); // only held during a set-up
    ASSERT_EQ(assets->theme->allThemes->size(), 2u);
    // A second map, of the second theme, set up after the first one dropped the theme.
    engine::Transform* other = engine::SceneObject::Create("Other")->transform();
    // Built but not added to the loader. Copying it directly leaves LoadMapAsync out of the
    // picture, so the set-up tested here is the one the copy runs on its own.
    auto tpl = assets->BuildTemplate({});
    auto* copy = engine::Instantiate(*tpl, other);
    ASSERT_TRUE(copy);
    auto* map = copy->GetComponent<HexMap>();
    // No step lies between the copy and this check: the set-up is complete when Instantiate
    // returns.
    ASSERT_TRUE(map && map->setUpDone());
    EXPECT_EQ(assets->theme->allThemes->size(), 2u);
    ASSERT_TRUE(map->tileConfig);
}

TEST_F(MapLoadTest, SizesAndCameraBoundsOfASmallMap) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    EXPECT_NEAR(map->hexWidth, 77.9423f, 1e-3f);
    EXPECT_NEAR(map->hexLength, 65.0f, 1e-4f);
    // Both world sizes exceed the hex sizes by the same 17.3205: 77.9423 + 17.3205 = 95.2628 and
    // 65 + 17.3205 = 82.3205. Collider, minimap and camera bounds below go by the world sizes.
    EXPECT_NEAR(map->worldWidth, 95.2628f, 1e-3f);
    EXPECT_NEAR(map->worldLength, 82.3205f, 1e-3f);
    auto* rig = dynamic_cast<RecordingRig*>(map->hexCamera.get());
    ASSERT_TRUE(rig);
    ASSERT_FALSE(rig->bounds.empty()); // handed over when the copy set itself up
    const auto [lb, rt] = rig->bounds.back();
    // The bounds are inset alike from both sides, so right-top is the world size less left-bottom:
    // 95.2628 - 51.9615 = 43.3013 and 82.3205 - 30 = 52.3205. Here left is greater than right, and
    // the pair is handed over as it is, neither swapped nor clamped.
    EXPECT_NEAR(lb.x, 51.9615f, 1e-3f);
    EXPECT_NEAR(lb.z, 30.0f, 1e-4f);
    EXPECT_NEAR(rt.x, 43.3013f, 1e-3f); // the two cross on so small a map
    EXPECT_NEAR(rt.z, 52.3205f, 1e-3f);
    EXPECT_EQ(lb.y, 0.0f);
    EXPECT_EQ(rt.y, 0.0f);
    auto* box = map->sceneObject()->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->size().x, map->worldWidth, 1e-4f);
    EXPECT_NEAR(box->center().z, map->worldLength / 2.0f, 1e-4f);
    // An orthographic size is half the height of the view, so half the world length shows the map
    // from end to end.
    EXPECT_NEAR(map->minimapCamera->orthographicSize(), map->worldLength / 2.0f, 1e-4f);
}

TEST_F(MapLoadTest, LookupsOutsideTheMapFindNothingAndOperationsDoNothing) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    const int w = map->width, l = map->length;
    // The flat index of (4, 0) is 0 * 4 + 4 = 4, which lies within 0 to 15 but belongs to column 0
    // of row 1. GetGrid therefore has to check the column as well as the index.
    ASSERT_TRUE(HexCoord(w, 0).IsExist(w, w * l - 1)); // the coordinate test alone would accept it
    const struct {
        int q, r;
    } outside[] = {{w, 0}, {-1, 0}, {0, -1}, {0, l}, {-2, 2}, {w, 1}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 0}};
    // The colours are saved because a write past the edge would not crash: with a wrapped index,
    // painting (4, 0) would turn cell 4 red and no call would complain.
    std::vector<engine::Color> before;
    for (const auto& g : map->grids) {
        before.push_back(g->Color());
    }
    for (const auto& o : outside) {
        SCOPED_TRACE(std::to_string(o.q) + "," + std::to_string(o.r));
        EXPECT_EQ(map->GetGrid(o.q, o.r), nullptr);
        EXPECT_EQ(map->GetGrid(HexCoord(o.q, o.r)), nullptr);
        EXPECT_NO_THROW(map->SetGridColor(o.q, o.r, engine::Color(1, 0, 0, 1)));
        EXPECT_NO_THROW(map->SetHighlightGrid(o.q, o.r));
        EXPECT_NO_THROW(map->CancelHighlightGrid(o.q, o.r));
        EXPECT_NO_THROW(map->SetFowState(o.q, o.r, 2));
        EXPECT_NO_THROW(map->OnUnitEnterCell(o.q, o.r));
        EXPECT_NO_THROW(map->OnUnitLeaveCell(o.q, o.r));
        // The one call in this group that throws. It has to return a height, and any number would
        // pass for a real one, while the others can simply leave the map alone.
        EXPECT_THROW(map->GetHeightByGrid(o.q, o.r), std::out_of_range);
    }
    for (size_t i = 0; i < map->grids.size(); ++i) {
        EXPECT_EQ(map->grids[i]->Color(), before[i]);
    }
    auto* fog = dynamic_cast<RecordingFog*>(map->GridShaderData());
    ASSERT_TRUE(fog);
    // Empty since the load, so SetFowState has refreshed no cell for an outside coordinate, and
    // the set-up did not go through RefreshVisibility either.
    EXPECT_TRUE(fog->visibility.empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are cut towards zero: -0.5 becomes 0 and finds a cell, while -1.0 stays outside,
    // and 3.99 becomes column 3. Converting NaN or 1e30 to int is undefined in C++, so such values
    // have to be turned away while they are still floats.
    const struct {
        float x, y;
        bool found;
    } offsets[] = {{-0.5f, 0.0f, true},     {0.0f, -0.5f, true},     {-1.0f, 0.0f, false},
                   {float(w), 0.0f, false}, {0.0f, float(l), false}, {float(w) - 0.01f, 0.0f, true},
                   {nan, 0.0f, false},      {1e30f, 0.0f, false},    {-1e30f, -1e30f, false}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        EXPECT_EQ(map->GetGridFromOffsetCoord(engine::Vec2(o.x, o.y)) != nullptr, o.found);
    }
    EXPECT_EQ(map->GetGridFromOffsetCoord(engine::Vec2(-0.5f, 0.0f)), map->grids[0].get());
    EXPECT_EQ(map->GetGrid(engine::Vec3(-100.0f, 0.0f, -100.0f)), nullptr);
}

TEST_F(MapLoadTest, CellOperationsReachTheCell) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    // The two numbers are hex coordinates, as in HexCoord(1, 2), not column and row.
    // PositionAtGrid, tested further down, takes column and row instead.
    HexGrid* g = map->GetGrid(1, 2);
    ASSERT_TRUE(g);
    map->SetGridColor(1, 2, engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(g->Color(), engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    map->SetHighlightGrid(1, 2);
    // The highlight is a running coroutine kept by the cell, so cancelling has to stop that
    // coroutine; resetting a colour would not be enough.
    EXPECT_TRUE(g->heightlightCO.running());
    map->CancelHighlightGrid(1, 2);
    EXPECT_FALSE(g->heightlightCO.running());

    auto* fog = dynamic_cast<RecordingFog*>(map->GridShaderData());
    ASSERT_TRUE(fog);
    const FogState now = g->FowState();
    map->SetFowState(1, 2, static_cast<int>(now)); // the same state still refreshes the fog texture
    map->SetFowState(1, 2, static_cast<int>(FogState::Covered));
    EXPECT_EQ(g->FowState(), FogState::Covered);
    // Two calls, two refreshes: the first one kept the state as it was and still counts.
    ASSERT_EQ(fog->visibility.size(), 2u);
    EXPECT_EQ(fog->visibility[0].get(), g);
    EXPECT_EQ(fog->visibility[1].get(), g);
}

TEST_F(MapLoadTest, PositionAtGridGivesTheCentreAtGroundHeightAndRejectsOutside) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    for (int row = 0; row < map->length; ++row) {
        for (int col = 0; col < map->width; ++col) {
            const engine::Vec3 p = map->PositionAtGrid(col, row);
            const engine::Vec3 c = HexCoord::FromOffsetCoord(col, row).WorldCoord();
            EXPECT_FLOAT_EQ(p.x, c.x);
            EXPECT_FLOAT_EQ(p.z, c.z);
            // The height comes from the same rule as GetHeight, so water, bridges and raised land
            // give the y that a lookup at the cell's centre gives.
            EXPECT_FLOAT_EQ(p.y, map->GetHeight(c.x, c.z));
        }
    }
    const struct {
        int x, z;
    } outside[] = {{-1, 0}, {0, -1}, {map->width, 0}, {0, map->length}, {INT32_MAX, 0}, {0, INT32_MIN}};
    for (const auto& o : outside) {
        // Both axes are tested at -1 and at the size itself, the first values out of range, and
        // the extreme integers catch a check that would overflow while computing an index.
        EXPECT_THROW(map->PositionAtGrid(o.x, o.z), std::out_of_range) << o.x << "," << o.z;
    }
}

TEST_F(MapLoadTest, GroundHeights) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    // Cells by role, picked from the fixture's pattern and set where the pattern has none.
    HexGrid* water = nullptr;
    // In the 4 x 4 pattern water lies where (col + 2 * row) % 7 is 3, at cells 3 and 5, so the
    // search stops at cell 3. None of the cells changed below is a water cell.
    for (const auto& g : map->grids) {
        if (g->m_TileID == maptest::kWater) {
            water = g.get();
            break;
        }
    }
    ASSERT_TRUE(water);
    HexGrid* bridge = map->grids[1].get(); // elevation 1 in the pattern; raised to 2 below
    ASSERT_TRUE(bridge->buildProperty && bridge->buildProperty->subType == 3);
    bridge->m_Elevation = 2;
    // Cell 4 is column 0, row 1, with elevation 1 in the pattern and no building. It gets the same
    // elevation as the bridge, so that the two heights differ through the bridge alone.
    HexGrid* high = map->grids[4].get();
    ASSERT_FALSE(high->buildProperty && high->buildProperty->subType == 3);
    high->m_TileID = maptest::kPlain;
    high->m_Elevation = 2;
    HexGrid* low = map->grids[6].get();
    low->m_TileID = maptest::kPlain;
    low->m_Elevation = 0;
    low->buildProperty.reset();
    HexGrid* unknown = map->grids[7].get();
    // The catalogue holds the ids 1 to 3, so 99 has no tile behind it and asking for the height
    // throws. The building is cleared to keep the bridge rule out of the result.
    unknown->m_TileID = 99;
    unknown->buildProperty.reset();

    const auto centre = [](HexGrid* g) { return g->coord().WorldCoord(); };
    const struct {
        const char* what;
        engine::Vec3 at;
        float height;
    } cases[] = {
        {"off the map", {-50.0f, 0.0f, -50.0f}, 3.0f},   {"water", centre(water), 0.0f},
        {"bridge at elevation 2", centre(bridge), 3.0f}, {"land at elevation 2", centre(high), 11.0f},
        {"land at elevation 0", centre(low), 3.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(map->GetHeight(c.at.x, c.at.z), c.height) << c.what;
    }
    EXPECT_FLOAT_EQ(map->GetHeightByGrid(high->coord().x(), high->coord().z()), 11.0f);
    EXPECT_THROW(map->GetHeight(centre(unknown).x, centre(unknown).z), std::runtime_error);
}

TEST_F(MapLoadTest, NewObjectIds) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    for (const auto& g : map->grids) {
        // The records have to go first: the pattern hands out the ids 1 to 7 on this map, so the 8
        // expected at the end would come out even if the new records were ignored.
        g->unit.reset();
        g->buildProperty.reset();
    }
    EXPECT_EQ(map->GetNewObjectID(), 1);
    auto unit = std::make_shared<UnitProperty>();
    unit->id = 7;
    map->grids[3]->SetUnit(unit);
    auto city = std::make_shared<CityProperty>();
    city->id = 5;
    map->grids[9]->SetBuilding(city);
    // Highest id over units and buildings plus one: max(7, 5) + 1 = 8. Gaps are not filled,
    // although 1 to 4 and 6 are free here.
    EXPECT_EQ(map->GetNewObjectID(), 8);
}

TEST_F(MapLoadTest, RaycastPicksTheCellUnderThePointerThroughTheBoardCamera) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    engine::Camera* cam = map->hexCamera->GetCamera();
    ASSERT_TRUE(cam);
    cam->transform()->setPosition(engine::Vec3(map->worldWidth / 2.0f, 150.0f, map->worldLength / 2.0f));
    // Looks straight down on the middle of the map, so the points projected for the three cells
    // lie in view and the ray back through the same pixel returns to the cell.
    cam->transform()->setRotation(engine::Quat::Euler(engine::Vec3(90.0f, 0.0f, 0.0f)));
    cam->setFarClipPlane(10000.0f);
    for (HexGrid* target : {map->GetGrid(0, 0), map->GetGrid(HexCoord::FromOffsetCoord(2, 3)),
                            map->GetGrid(HexCoord::FromOffsetCoord(3, 1))}) {
        ASSERT_TRUE(target);
        const engine::Vec3 screen =
            cam->WorldToScreenPoint(target->coord().WorldCoord() + engine::Vec3(0, 3.5f, 0));
        engine::Input::SetMousePosition(screen);
        // There is no event system in the scene yet, so the pick also has to work when there is no
        // interface to ask.
        EXPECT_EQ(map->GetRaycastGrid(), target) << target->coord().ToString();
    }
    // An interface element under the pointer takes the pick.
    HexGrid* target = map->GetGrid(0, 0);
    const engine::Vec3 screen =
        cam->WorldToScreenPoint(target->coord().WorldCoord() + engine::Vec3(0, 3.5f, 0));
    engine::Input::SetMousePosition(screen);
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* imageObject = engine::SceneObject::Create("Image");
    auto* image = imageObject->AddComponent<engine::Image>();
    imageObject->transform()->SetParent(canvas->transform(), false);
    engine::RectTransform* rt = image->rectTransform();
    // Both anchors sit in the canvas's lower left corner, so the anchored position counts from
    // there, as screen coordinates do, and the 40 x 40 image lies over the pointer.
    rt->setAnchorMin(engine::Vec2(0, 0));
    rt->setAnchorMax(engine::Vec2(0, 0));
    rt->setSizeDelta(engine::Vec2(40, 40));
    rt->setAnchoredPosition(engine::Vec2(screen.x, screen.y));
    EXPECT_EQ(map->GetRaycastGrid(), nullptr);
    engine::Engine::DestroyImmediate(canvas);
    // The canvas takes the image with it but the event system stays. The cell is found again, so
    // it was the element that blocked the pick and not the mere presence of an event system.
    EXPECT_EQ(map->GetRaycastGrid(), target);
    // Past the map's collider the ray hits nothing.
    cam->transform()->setPosition(engine::Vec3(-500.0f, 150.0f, -500.0f));
    engine::Input::SetMousePosition(cam->WorldToScreenPoint(engine::Vec3(-500.0f, 0.0f, -500.0f)));
    EXPECT_EQ(map->GetRaycastGrid(), nullptr);
}

TEST_F(MapLoadTest, InitMapRefusesSizesThatAreNotWholeChunks) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    // 5 and 6 are no multiples of the chunk side 4. 0 and -4 leave no remainder when divided by 4,
    // so a remainder test alone would let them through, and the sizes must be checked for being
    // positive too.
    for (const auto& [w, l] : std::vector<std::pair<int, int>>{{5, 4}, {4, 6}, {0, 4}, {-4, 4}}) {
        map->width = w;
        map->length = l;
        EXPECT_THROW(map->InitMap(), std::invalid_argument) << w << " x " << l;
    }
}

TEST_F(MapLoadTest, MinimapSpriteComesFromThePreviewTexture) {
    auto preview = std::make_shared<engine::Texture2D>(64, 32);
    assets->loader->Add("map-demo", "Demo_preview", preview);
    // Folder and extension are dropped from the path, which leaves "Demo"; the bundle name is put
    // in lower case, "map-demo", and the texture is "Demo_preview". No map has to be loaded for
    // the call.
    const auto sprite = HexMap::LoadMiniMapSprite("maps/Demo.xml");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), preview);
    EXPECT_EQ(sprite->rect().width, 64.0f);
    EXPECT_EQ(sprite->normalizedPivot(), engine::Vec2(0.5f, 0.5f));
    // A missing preview throws here, whereas a missing minimap during a load is accepted.
    EXPECT_THROW(HexMap::LoadMiniMapSprite("Other"), std::runtime_error);
}

} // namespace

namespace {

TEST_F(MapLoadTest, DisplaySwitches) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    // The template holds no models, so the test makes plain ones and hangs them on the cells
    // itself. The switches reach a model through its cell's buildingModel or unitModel.
    const auto model = [&](const std::string& name) {
        auto* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(map->hexObjectLayer.get());
        return o->AddComponent<ObjectModel>();
    };
    HexGrid* bridgeCell = map->grids[1].get(); // the fixture's bridge
    ASSERT_TRUE(bridgeCell->buildProperty && bridgeCell->buildProperty->subType == 3);
    HexGrid* cityCell = map->grids[0].get();
    ASSERT_TRUE(cityCell->buildProperty && cityCell->buildProperty->subType == 1);
    bridgeCell->buildingModel = model("bridge");
    cityCell->buildingModel = model("city");
    HexGrid* unitCell = map->grids[2].get();
    unitCell->unitModel = model("unit");

    map->ShowBuilding(false);
    EXPECT_FALSE(cityCell->buildingModel->sceneObject()->activeSelf());
    EXPECT_TRUE(bridgeCell->buildingModel->sceneObject()->activeSelf()); // bridges stay
    map->ShowBuilding(true);
    EXPECT_TRUE(cityCell->buildingModel->sceneObject()->activeSelf());
    map->ShowUnit(false);
    EXPECT_FALSE(unitCell->unitModel->sceneObject()->activeSelf());
    // Decor is switched as a whole through its layer object, unlike buildings and units, which are
    // switched model by model so that bridges can be left out.
    map->ShowDecor(false);
    EXPECT_FALSE(map->hexDecorLayer->sceneObject()->activeSelf());
    map->ShowDecor(true);
    EXPECT_TRUE(map->hexDecorLayer->sceneObject()->activeSelf());
    map->ShowGrid(false);
    EXPECT_EQ(map->showGridFloat, 0.0f);
    map->ShowGrid(true);
    EXPECT_EQ(map->showGridFloat, 1.0f);

    // Layers: only objects with a mesh renderer move, at any depth below the given transform.
    auto* a = engine::SceneObject::Create("a");
    a->transform()->SetParent(map->hexDecorLayer.get());
    a->AddComponent<engine::MeshRenderer>();
    auto* b = engine::SceneObject::Create("b");
    b->transform()->SetParent(a->transform());
    auto* c = engine::SceneObject::Create("c");
    c->transform()->SetParent(b->transform());
    c->AddComponent<engine::MeshRenderer>();
    HexMap::ChangeLayersRecursively(map->hexDecorLayer.get(), "Water");
    EXPECT_EQ(a->layer(), 4);
    EXPECT_EQ(b->layer(), 0);
    EXPECT_EQ(c->layer(), 4);
    // An unknown name throws and gives no layer number, so a misspelt name cannot move objects to
    // a wrong layer unnoticed.
    EXPECT_THROW(HexMap::ChangeLayersRecursively(map->hexDecorLayer.get(), "NoSuchLayer"),
                 std::invalid_argument);
    // A layer the game names itself is found by its name too.
    engine::Layers::SetName(8, "MinimapMark");
    HexMap::ChangeLayersRecursively(map->hexDecorLayer.get(), "MinimapMark");
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(b->layer(), 0);
    EXPECT_EQ(c->layer(), 8);
}

TEST_F(MapLoadTest, ADestroyedMapLetsGoOfItsCatalogue) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->tileConfig);
    // The shared pointer keeps the C++ object alive past DestroyImmediate, so that its fields can
    // still be read afterwards; map itself must not be used from then on.
    const auto hold = std::static_pointer_cast<HexMap>(map->shared_from_this());
    // tileTheme() returns a reference to the slot shared by the maps, so it can be assigned. It is
    // empty after a finished load and has to be filled for the destruction to have something to
    // clear.
    HexMap::tileTheme() = assets->theme; // as while another map sets itself up
    engine::Engine::DestroyImmediate(map->sceneObject());
    EXPECT_FALSE(hold->tileConfig);
    EXPECT_FALSE(HexMap::tileTheme());
    EXPECT_EQ(assets->theme->allThemes->size(), 2u); // the shared asset keeps its list
}

} // namespace

namespace {

TEST_F(MapLoadTest, CataloguesAndSharedTablesComeFromTheConfigBundle) {
    // Present: the stored assets themselves.
    EXPECT_EQ(TileTheme::Load(), assets->theme);
    auto config = maptest::MakeCatalogue("Stored");
    assets->loader->Add("config", "Ostrel.TileConfig", config);
    // The argument plays no part in finding the catalogue: the stored asset is returned under its
    // own name, "Stored".
    EXPECT_EQ(TileConfig::Load("ignored"), config);
    // Absent: new empty ones.
    assets->loader->Remove("config", "Ostrel.TileConfig");
    assets->loader->Remove("config", "Ostrel.TileTheme");
    const auto fresh = TileConfig::Load("x");
    ASSERT_TRUE(fresh);
    // The new catalogue is called "Default" although "x" was asked for, so the argument does not
    // become its name either.
    EXPECT_EQ(fresh->name, "Default");
    EXPECT_TRUE(fresh->tiles->empty());
    const auto theme = TileTheme::Load();
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->allThemes->empty());

    // The cliff and mountain tables are taken when a map is made, and kept once there.
    EXPECT_FALSE(HexMap::cliffConfig());
    auto cliffs = std::make_shared<TileConfig>(); // any stored asset will do for the map
    auto mountains = std::make_shared<TileConfig>();
    assets->loader->Add("config", "Ostrel.CliffConfig", cliffs);
    assets->loader->Add("config", "Ostrel.MountainConfig", mountains);
    // Put back because it was removed above; the map that is loaded next takes its tile catalogue
    // from the theme.
    assets->loader->Add("config", "Ostrel.TileTheme", assets->theme);
    ASSERT_TRUE(LoadFully({}));
    EXPECT_EQ(HexMap::cliffConfig(), cliffs);
    EXPECT_EQ(HexMap::mountainConfig(), mountains);
}

} // namespace

namespace {

TEST_F(MapLoadTest, ChunksPassColoursAndCellsToTheirOverlayMesh) {
    HexMap* map = LoadFully({});
    ASSERT_TRUE(map);
    HexGridChunk* chunk = map->chunks[0].get();
    auto* mesh = dynamic_cast<RecordingMesh*>(chunk->hexMeshChunk.get());
    ASSERT_TRUE(mesh); // the link survives the template
    // The map's start painted each of the chunk's cells white once.
    ASSERT_EQ(mesh->colours.size(), 16u);
    for (const auto& [g, c] : mesh->colours) {
        EXPECT_EQ(g->chunk(), chunk);
        EXPECT_EQ(c, engine::Color(1, 1, 1, 1));
    }
    map->SetGridColor(0, 0, engine::Color(0, 1, 0, 1));
    // The colour set on the cell went on through its chunk to the mesh as one more entry; the
    // other 15 cells were not painted again.
    ASSERT_EQ(mesh->colours.size(), 17u);
    EXPECT_EQ(mesh->colours.back().first.get(), map->GetGrid(0, 0));

    EXPECT_EQ(mesh->step, 0); // not stored: a loaded map does not rebuild its overlay
    chunk->ProcessHexMesh();
    EXPECT_EQ(mesh->step, 1);
    // ProcessHexMesh hands over the cells in slot order, row by row, which the loop below compares
    // one by one.
    ASSERT_EQ(mesh->processGrids.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(mesh->processGrids[i].get(), chunk->grids[i].get());
    }
}

} // namespace
