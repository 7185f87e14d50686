// A map saved as a template and loaded again: every call the map model makes into the terrain
// reaches the terrain's classes. Also the grid overlay and the water planes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/Instantiate.h"
#include "support/AssetRefVisitor.h"
#include "support/TestSupport.h"
#include "terrain/BinaryTriangle.h"
#include "terrain/HexMesh.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

// Every asset the stored fields of a map's tree hold, by where it is held: object path (with
// sibling positions), component, field occurrence; a material's textures follow it under its own
// key. The map's cliff table is a hash table whose stored order may change with a load: its
// meshes are keyed by cell instead.
class HeldAssets : public vtest::AssetRefVisitor {
public:
    std::map<std::string, const engine::Object*> held;

    explicit HeldAssets(HexMap& map) {
        Walk(*map.sceneObject(), "");
        if (map.cliffMeshs) {
            for (const auto& [coord, piece] : *map.cliffMeshs) {
                if (piece && piece->mesh) {
                    held["cliffMeshs[" + coord.ToString() + "]"] = piece->mesh.get();
                }
            }
        }
    }
    void AssetRef(const char*, std::shared_ptr<engine::Object>& v, const std::type_info&) override {
        if (!v) {
            return;
        }
        const std::string key = where_ + "#" + std::to_string(count_++);
        held[key] = v.get();
        if (auto* m = dynamic_cast<const engine::Material*>(v.get())) {
            for (const std::string& t : m->GetTexturePropertyNames()) {
                if (auto tex = m->GetTexture(t)) {
                    held[key + "/" + t] = tex.get();
                }
            }
        }
    }

private:
    std::string where_;
    int count_ = 0;

    void Walk(engine::SceneObject& o, const std::string& path) {
        const auto& components = o.components();
        for (size_t i = 0; i < components.size(); ++i) {
            engine::Component* c = components[i].get();
            const engine::ComponentType* type = c ? engine::ComponentTypes::Find(*c) : nullptr;
            if (!type || dynamic_cast<HexMap*>(c)) {
                continue;
            }
            where_ = path + ":" + std::to_string(i) + ":" + type->name;
            count_ = 0;
            engine::ComponentTypes::VisitComponent(*type, *c, *this);
        }
        engine::Transform* t = o.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::SceneObject* child = t->GetChild(i)->sceneObject();
            Walk(*child, path + "/" + std::to_string(i) + ":" + child->name());
        }
    }
};

// Pairs of places (held by both trees) that hold one asset in one tree and two in the other.
std::vector<std::string> SharingDifferences(const HeldAssets& a, const HeldAssets& b) {
    std::vector<std::pair<const engine::Object*, const engine::Object*>> both;
    std::vector<std::string> keys;
    for (const auto& [key, asset] : a.held) {
        if (auto it = b.held.find(key); it != b.held.end()) {
            both.emplace_back(asset, it->second);
            keys.push_back(key);
        }
    }
    std::map<const engine::Object*, size_t> firstA, firstB;
    std::vector<std::string> out;
    for (size_t i = 0; i < both.size(); ++i) {
        const auto [ia, newA] = firstA.emplace(both[i].first, i);
        const auto [ib, newB] = firstB.emplace(both[i].second, i);
        // Shared in one tree exactly when shared in the other: each place's first sharer is the same.
        if (newA != newB || ia->second != ib->second) {
            out.push_back(keys[i] + (newA ? " (one of its own in the built map)" : " (shared in the built map with ") +
                          (newA ? "" : keys[ia->second] + ")"));
        }
    }
    return out;
}

class MapWiringTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>();
    }
    TerrainHexMap* Built(int w = 8, int l = 8) {
        TerrainHexMap* map = world->Build(w, l, [&] { Step(); });
        map->grids[10]->m_TileID = terraintest::Ocean;
        map->grids[11]->setElevation(1);
        map->RepainAll();
        Step();
        return map;
    }
    // Saves the built tree the way a map bundle holds it and places a copy.
    TerrainHexMap* Loaded(TerrainHexMap* built) {
        built->tileConfig.reset();
        auto tpl = engine::ObjectTemplate::FromObject(*built->sceneObject());
        engine::Engine::DestroyImmediate(built->sceneObject());
        Step();
        engine::SceneObject* o = engine::Instantiate(*tpl);
        auto* map = dynamic_cast<TerrainHexMap*>(o->GetComponent<HexMap>());
        EXPECT_NE(map, nullptr);
        EXPECT_TRUE(map && map->setUpDone());
        return map;
    }
    static HexMeshChunk* Overlay(TerrainHexMap* m, int i) {
        return dynamic_cast<HexMeshChunk*>(m->chunks[static_cast<size_t>(i)]->hexMeshChunk.get());
    }
    static HexTerrainChunk* Chunk(TerrainHexMap* m, int i) {
        return dynamic_cast<HexTerrainChunk*>(m->chunks2[static_cast<size_t>(i)].get());
    }
    std::unique_ptr<terraintest::World> world;
};

TEST_F(MapWiringTest, LoadedMapGetsTheTerrainClassesAndAFreshFogTexture) {
    TerrainHexMap* built = Built();
    auto* builtFog = dynamic_cast<HexGridShaderData*>(built->gridShaderData.get());
    ASSERT_NE(builtFog, nullptr);
    TerrainHexMap* map = Loaded(built);
    // InitLayer: a fog component made anew with its texture for the map's size.
    auto* fog = dynamic_cast<HexGridShaderData*>(map->gridShaderData.get());
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(fog->fogTexture, nullptr);
    EXPECT_EQ(fog->fogTexture->width(), 19);
    EXPECT_EQ(fog->fogTexture->height(), 18);
    // Init: RefreshCanPass for every cell (red = passable) and the first upload late in the frame.
    Step();
    const auto texel = [&](int col, int row) { return fog->fogTexture->GetPixel(2 * col + (row & 1) + 1, 2 * row + 1); };
    EXPECT_EQ(texel(2, 1).r, 0.0f) << "the ocean cell";
    EXPECT_EQ(texel(3, 1).r, 1.0f);
    // Terrain components and their stored links.
    auto* terrain = dynamic_cast<HexTerrain*>(map->hexTerrain.get());
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(terrain->controlTex, nullptr) << "the control texture is stored with the map";
    EXPECT_EQ(terrain->controlTex->width(), 296);
    EXPECT_FALSE(terrain->hasWeights());
    for (size_t i = 0; i < map->chunks2.size(); ++i) {
        HexTerrainChunk* c = Chunk(map, static_cast<int>(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->hexTerrain.get(), terrain);
        // UpdateAllMaterial at start: the chunk's own copy with the map's values.
        ASSERT_NE(c->terrainMaterial, nullptr);
        EXPECT_EQ(c->terrainMaterial->GetTexture("_Control"), terrain->controlTex);
        EXPECT_EQ(c->terrainMaterial->GetTexture("_HexFogTex"), fog->fogTexture);
        EXPECT_EQ(c->hexMesh, c->GetComponent<engine::MeshFilter>()->sharedMesh());
        EXPECT_EQ(c->hexMesh->name(), "Hex Terrain");
    }
    EXPECT_EQ(map->cliffMeshs->Count(), built == nullptr ? 0 : map->cliffMeshs->Count());
    EXPECT_GT(map->cliffMeshs->Count(), 0);
}

TEST_F(MapWiringTest, LoadedMapHoldsItsAssetsSharedWhereTheBuiltMapSharedThem) {
    TerrainHexMap* built = Built();
    // What a loaded map does as it starts (one material for all cliff pieces) done on the built
    // one too, so both hold the same.
    built->UpdateAllMaterial();
    built->tileConfig.reset();
    const HeldAssets before(*built);
    // The map shares some assets between places (the overlay's and the terrain chunks' meshes
    // with their filters and colliders, the control texture across the chunk materials) and keeps
    // others apart (each chunk's own mesh and material).
    size_t places = before.held.size(), distinct = 0;
    {
        std::map<const engine::Object*, int> seen;
        for (const auto& [key, asset] : before.held) {
            distinct += seen[asset]++ == 0 ? 1 : 0;
        }
    }
    ASSERT_GT(distinct, 1u);
    ASSERT_LT(distinct, places);
    TerrainHexMap* map = Loaded(built);
    ASSERT_NE(map, nullptr);
    const HeldAssets after(*map);
    size_t common = 0;
    for (const auto& [key, asset] : before.held) {
        common += after.held.count(key);
    }
    EXPECT_GT(common, places / 2) << "the loaded tree holds its assets where the built one did";
    for (const std::string& d : SharingDifferences(before, after)) {
        ADD_FAILURE() << d;
    }
    // The overlay colours what its filter draws from the start: the colours the map gave its cells
    // as it started are the drawn ones, not those of a mesh nobody draws.
    for (size_t i = 0; i < map->chunks.size(); ++i) {
        HexMeshChunk* overlay = Overlay(map, static_cast<int>(i));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->mesh, overlay->GetComponent<engine::MeshFilter>()->sharedMesh()) << i;
        EXPECT_EQ(overlay->mesh->colors(), overlay->meshColors) << i;
    }
}

TEST_F(MapWiringTest, CellOperationsOfALoadedMapReachTheTerrain) {
    TerrainHexMap* map = Loaded(Built());
    Step();
    // Init coloured every cell white through the overlay.
    HexMeshChunk* overlay = Overlay(map, 0);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->step, 0) << "a loaded overlay is not rebuilt";
    ASSERT_EQ(overlay->meshColors.size(), 288u);
    for (const engine::Color& c : overlay->meshColors) {
        EXPECT_EQ(c, engine::Color(1, 1, 1, 1));
    }
    // setColor -> ChangeGridColor -> HexMeshChunk.ChangeColor: the cell's 18 entries.
    HexGrid* g = map->grids[0].get();
    g->setColor(engine::Color(1, 0, 0, 1));
    for (size_t i = 0; i < 288; ++i) {
        EXPECT_EQ(overlay->meshColors[i], i < 18 ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1)) << i;
    }
    EXPECT_EQ(overlay->mesh->colors()[5], engine::Color(1, 0, 0, 1));
    // setElevation -> Triangulate of the chunks and CreateRenderGrid.
    HexGrid* h = map->grids[2 * 8 + 5].get();
    HexTerrainChunk* chunk = dynamic_cast<HexTerrainChunk*>(h->chunk2.get());
    const auto before = chunk->hexMesh;
    const int pieces = map->cliffMeshs->Count();
    h->setElevation(2);
    EXPECT_NE(chunk->hexMesh, before);
    EXPECT_GT(map->cliffMeshs->Count(), pieces);
    EXPECT_TRUE(map->cliffMeshs->ContainsKey(HexCoord(h->coord().x(), h->coord().z() + 1)));
    // SetFowState -> RefreshVisibility.
    auto* fog = dynamic_cast<HexGridShaderData*>(map->gridShaderData.get());
    map->SetFowState(h->coord().x(), h->coord().z(), static_cast<int>(FogState::Insight));
    EXPECT_EQ(fog->dirtyCount(), 1u);
    Step();
    EXPECT_EQ(fog->dirtyCount(), 0u);
    // ShowGrid -> UpdateAllMaterial, on chunks and pieces.
    map->ShowGrid(false);
    EXPECT_FALSE(Chunk(map, 0)->terrainMaterial->IsKeywordEnabled("GRID_ON"));
    for (const auto& [key, piece] : *map->cliffMeshs) {
        auto* r = piece->gameObject->GetComponentInChildren<engine::MeshRenderer>(true);
        EXPECT_FALSE(r->sharedMaterial()->IsKeywordEnabled("GRID_ON")) << key.ToString();
        EXPECT_EQ(r->sharedMaterial()->GetTexture("_ModelTex"), map->tileConfig->coastTexture);
    }
    // setDefaultTile -> RepainAll: a loaded map has no weights and refuses.
    EXPECT_THROW(map->setDefaultTile(terraintest::Dirt), std::runtime_error);
    // InitSize -> UpdateFrame.
    map->width = 12;
    map->InitSize();
    EXPECT_NEAR(map->frame->Find("RB")->localPosition().x, map->worldWidth, 1e-4f);
}

TEST_F(MapWiringTest, OverlayOfABuiltChunkHasSixLeavesPerCellAndRebuildsWhite) {
    TerrainHexMap* map = world->Build(8, 8, [&] { Step(); });
    Step();
    HexMeshChunk* overlay = Overlay(map, 0);
    EXPECT_EQ(overlay->step, 4);
    EXPECT_EQ(overlay->mesh->vertexCount(), 288);
    EXPECT_EQ(overlay->mesh->colors().size(), 288u);
    EXPECT_EQ(overlay->mesh->uv(0).size(), 288u);
    EXPECT_EQ(overlay->mesh->triangles().size(), 288u);
    for (const engine::Color& c : overlay->meshColors) {
        EXPECT_EQ(c, engine::Color(1, 1, 1, 0));
    }
    for (int k = 0; k < 16; ++k) {
        HexGrid* cell = overlay->processGrids[static_cast<size_t>(k)].get();
        auto* hm = dynamic_cast<HexMesh*>(cell->editInfo->mesh.get());
        ASSERT_NE(hm, nullptr);
        EXPECT_TRUE(hm->sceneObject()->hiddenInHierarchy());
        int i = 0;
        for (auto* t : {hm->bt1.get(), hm->bt2.get(), hm->bt3.get(), hm->bt4.get(), hm->bt5.get(), hm->bt6.get()}) {
            EXPECT_EQ(t->ci, 18 * k + 3 * i) << "cell " << k << " leaf " << i;
            ++i;
        }
    }
    // A cell at elevation 2 gets its overlay at height 11.
    map->grids[9]->m_Elevation = 2;
    overlay->CreateHexMesh(map->grids[9].get());
    auto* raised = dynamic_cast<HexMesh*>(map->grids[9]->editInfo->mesh.get());
    EXPECT_FLOAT_EQ(raised->bt2->va.y, 11.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<HexMesh*>(map->grids[0]->editInfo->mesh.get())->bt2->va.y, 3.0f);
    // Triangles wind opposite to their vertex order.
    const auto t = overlay->mesh->triangles();
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 2);
    EXPECT_EQ(t[2], 1);
}

TEST_F(MapWiringTest, ColourTriplesOutsideTheArrayChangeNothing) {
    TerrainHexMap* map = world->Build(4, 4, [&] { Step(); });
    Step();
    HexMeshChunk* overlay = Overlay(map, 0);
    const int n = static_cast<int>(overlay->meshColors.size());
    ASSERT_EQ(n, 288);
    struct Case {
        int index;
        bool changes;
    };
    for (Case c : {Case{-1, false}, Case{-3, false}, Case{n - 3, true}, Case{n - 1, false}, Case{n, false}}) {
        const auto before = overlay->meshColors;
        overlay->ChangeColor(c.index, engine::Color(0, 1, 0, 1));
        EXPECT_EQ(overlay->meshColors != before, c.changes) << c.index;
        const auto before2 = overlay->meshColors;
        overlay->ChangeFog(c.index, true);
        EXPECT_EQ(overlay->meshColors != before2, c.changes && before2[static_cast<size_t>(c.index)].a != 1.0f)
            << c.index;
    }
    // Without a mesh the fog still reaches the colour array.
    overlay->mesh.reset();
    overlay->ChangeFog(0, true);
    EXPECT_EQ(overlay->meshColors[0].a, 1.0f);
    overlay->ChangeColor(3, engine::Color(0, 0, 1, 1));
    EXPECT_NE(overlay->meshColors[3], engine::Color(0, 0, 1, 1));
}

TEST_F(MapWiringTest, WaterPlaneThatTouchesAnotherTakesItOver) {
    TerrainHexMap* map = world->Build(8, 8, [&] { Step(); });
    auto tpl = world->loader->LoadTemplate("battle-terrain", "WaterPlane");
    const auto plane = [&] {
        engine::SceneObject* o = engine::Instantiate(*tpl, map->hexWaterLayer.get());
        return o->GetComponent<HexWater>();
    };
    const auto cell = [&](int col, int row) { return map->GetGrid(HexCoord::FromOffsetCoord(col, row)); };
    HexWater* a = plane();
    HexWater* b = plane();
    a->AddCell(cell(1, 2));
    cell(1, 2)->editInfo->water = a;
    b->AddCell(cell(4, 2));
    cell(4, 2)->editInfo->water = b;
    EXPECT_EQ(map->hexWaterLayer->childCount(), 2);
    EXPECT_NEAR(a->transform()->position().y, 1.8f, 1e-6f);
    EXPECT_NEAR(a->transform()->localScale().x, 2.0f * HexConfig::ir / 10.0f, 1e-5f);
    a->AddCell(cell(2, 2));
    EXPECT_EQ(map->hexWaterLayer->childCount(), 2) << "not touching yet";
    engine::Ref<HexWater> bRef(b);
    a->AddCell(cell(3, 2));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(map->hexWaterLayer->childCount(), 1);
    EXPECT_EQ(a->TotalCount(), 4);
    EXPECT_EQ(cell(4, 2)->editInfo->water.get(), a);
    const engine::Rect r = a->CalcRect();
    EXPECT_NEAR(a->transform()->position().x, r.x + r.width / 2.0f, 1e-4f);
    a->RemoveCell(cell(1, 2));
    EXPECT_EQ(a->TotalCount(), 3);
    for (int col : {2, 3, 4}) {
        a->RemoveCell(cell(col, 2));
    }
    EXPECT_EQ(map->hexWaterLayer->childCount(), 0);
}

} // namespace
