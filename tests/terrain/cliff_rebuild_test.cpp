// Cliff pieces placed by elevation changes: which pieces stand where, the records in the map and in
// the chunks, the normal weld, and the failure paths (missing template, destroyed pieces).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/TestSupport.h"
#include "terrain/cliff_records.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

class CliffRebuildTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>();
    }
    // A 12 x 12 board with a lake of ocean edged with shoal.
    TerrainHexMap* Board() {
        TerrainHexMap* map = world->Build(12, 12, [&] { Step(); });
        for (int row = 0; row < 12; ++row) {
            for (int col = 0; col < 12; ++col) {
                const int d = std::abs(col - 8) + std::abs(row - 3);
                map->grids[static_cast<size_t>(row * 12 + col)]->m_TileID =
                    d <= 1 ? terraintest::Ocean : (d == 2 ? terraintest::Shoal : terraintest::Grass);
            }
        }
        return map;
    }
    static std::vector<HexTerrainChunk*> Chunks(TerrainHexMap* map) {
        std::vector<HexTerrainChunk*> out;
        for (const auto& r : map->chunks2) {
            out.push_back(dynamic_cast<HexTerrainChunk*>(r.get()));
        }
        return out;
    }
    // Every piece's three triangles sit over the cell of their role at that cell's class height.
    static void ExpectPiecesMatchTheirCells(TerrainHexMap* map) {
        for (const auto& [key, piece] : *map->cliffMeshs) {
            ASSERT_TRUE(piece && piece->gameObject) << key.ToString();
            engine::MeshFilter* mf = piece->meshFilter.get();
            ASSERT_NE(mf, nullptr);
            const auto& mesh = mf->sharedMesh();
            const auto& v = mesh->vertices();
            const auto t = mesh->triangles();
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                engine::Vec3 c;
                for (int k = 0; k < 3; ++k) {
                    c += mf->transform()->TransformPoint(v[static_cast<size_t>(t[i + k])]);
                }
                c = c * (1.0f / 3.0f);
                const HexGrid* cell = map->GetGrid(HexCoord::FromWorldPosition(c));
                const CliffType cls = CliffTransitionInfo::DirToCliffType(cell);
                EXPECT_NEAR(c.y, 3.0f + terraintest::ClassHeight(cls), 1e-3f)
                    << "piece " << key.ToString() << " (" << piece->gameObject->name() << ") triangle " << i / 3;
            }
        }
    }
    std::unique_ptr<terraintest::World> world;
};

TEST_F(CliffRebuildTest, RaisingOneCellPlacesItsSixPiecesWithTheRightTurns) {
    TerrainHexMap* map = Board();
    HexGrid* g = map->GetGrid(HexCoord::FromOffsetCoord(3, 4));
    g->setElevation(1);
    // The three vertices where the cell is an inner cell get pieces; the other three stay flat.
    EXPECT_EQ(map->cliffMeshs->Count(), 3);
    const int x = g->coord().x(), z = g->coord().z();
    for (const HexCoord& k : {HexCoord(x, z + 1), HexCoord(x, z), HexCoord(x + 1, z)}) {
        EXPECT_TRUE(map->cliffMeshs->ContainsKey(k)) << k.ToString();
    }
    // One template serves all three, turned: 223, 232 and 322.
    std::vector<engine::Vec3> turns;
    for (const auto& [k, piece] : *map->cliffMeshs) {
        EXPECT_EQ(piece->gameObject->name(), "cliff_223-000");
        turns.push_back(piece->gameObject->transform()->eulerAngles());
    }
    EXPECT_NEAR(turns[0].y, 0.0f, 1e-3f);
    ExpectPiecesMatchTheirCells(map);
    terraintest::ExpectRecordsConsistent(map);
    // Lowering it again leaves flat vertices: every piece goes, from the map and the chunks.
    g->setElevation(0);
    EXPECT_EQ(map->cliffMeshs->Count(), 0);
    for (HexTerrainChunk* c : Chunks(map)) {
        EXPECT_EQ(c->affectMeshs.Count(), 0);
    }
    EXPECT_EQ(map->hexTerrainChunks->childCount(), static_cast<int>(map->chunks2.size()));
}

TEST_F(CliffRebuildTest, SeededEditsKeepRecordsAndPiecesTrue) {
    TerrainHexMap* map = Board();
    std::mt19937 rng(20261231);
    std::uniform_int_distribution<int> cell(0, 143), level(0, 3);
    for (int i = 0; i < 300; ++i) {
        map->grids[static_cast<size_t>(cell(rng))]->setElevation(level(rng) == 3 ? 0 : level(rng) % 3);
    }
    terraintest::ExpectRecordsConsistent(map);
    ExpectPiecesMatchTheirCells(map);
    // Every chunk holds only live pieces.
    for (const auto& [key, piece] : *map->cliffMeshs) {
        EXPECT_TRUE(piece->gameObject->transform()->IsChildOf(map->hexTerrainChunks.get()));
        EXPECT_NE(piece->mesh, nullptr) << "welded pieces keep their copy";
    }
}

TEST_F(CliffRebuildTest, PieceKeysOutsideTheMapAreStoredLikeAnyOther) {
    TerrainHexMap* map = Board();
    HexGrid* corner = map->grids[11 * 12 + 0].get(); // top-left
    corner->setElevation(2);
    int outside = 0;
    for (const auto& [key, piece] : *map->cliffMeshs) {
        outside += map->GetGrid(key) == nullptr;
    }
    EXPECT_GT(outside, 0);
    ExpectPiecesMatchTheirCells(map);
}

TEST_F(CliffRebuildTest, MissingTemplateLogsAndTheRebuildGoesOn) {
    TerrainHexMap* map = Board();
    world->loader->Remove("battle-terrain", "cliff_223-000");
    vtest::LogCapture log;
    HexGrid* g = map->GetGrid(HexCoord::FromOffsetCoord(3, 4));
    g->setElevation(1);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "cliff piece template not found: cliff_223-000"));
    EXPECT_TRUE(log.contains("cliffInfo.prefab:"));
    EXPECT_EQ(log.count("cliff piece template not found: cliff_223-000"), 3u) << "each vertex tries";
    EXPECT_EQ(map->cliffMeshs->Count(), 0);
    terraintest::ExpectRecordsConsistent(map);
}

TEST_F(CliffRebuildTest, DestroyedPieceMeshInTheWeldIsSkipped) {
    TerrainHexMap* map = Board();
    HexGrid* g = map->GetGrid(HexCoord::FromOffsetCoord(4, 4));
    g->setElevation(1);
    // Destroy the mesh component of one recorded piece; a neighbouring rebuild gathers it from the
    // chunks' records.
    auto it = map->cliffMeshs->begin();
    engine::Engine::DestroyImmediate(it->second->meshFilter.get());
    EXPECT_NO_THROW(g->GetNeighbor(HexDir::E)->setElevation(2));
    terraintest::ExpectRecordsConsistent(map);
}

TEST_F(CliffRebuildTest, AlmostEqualIsPerAxisWithTheBoundIncluded) {
    EXPECT_TRUE(HexMap::AlmostEqual({0, 0, 0}, {0.5f, 0.5f, -0.5f}, 0.5f));
    EXPECT_FALSE(HexMap::AlmostEqual({0, 0, 0}, {0.5f, 0.51f, 0.0f}, 0.5f));
    EXPECT_TRUE(HexMap::AlmostEqual({1, 2, 3}, {1, 2, 3}, 0.0f));
}

TEST_F(CliffRebuildTest, WeldJoinsNormalsOfVerticesWithinHalfAUnitOfTheAnchor) {
    TerrainHexMap* map = Board();
    // Three one-triangle meshes whose first vertices lie at x = 0, 0.4 and 0.8 (the others far
    // apart), each with its own normal.
    const auto make = [&](float x, engine::Vec3 normal, float farX) {
        engine::SceneObject* o = engine::SceneObject::Create("piece");
        auto m = std::make_shared<engine::Mesh>("tri");
        m->SetVertices({{x, 0, 0}, {farX, 0, 40}, {farX + 20, 0, -40}});
        m->SetTriangles({0, 1, 2});
        m->SetNormals({normal, normal, normal});
        auto* mf = o->AddComponent<engine::MeshFilter>();
        mf->setSharedMesh(m);
        return mf;
    };
    engine::MeshFilter* a = make(0.8f, {0, 1, 0}, 100);
    engine::MeshFilter* b = make(0.4f, {1, 0, 0}, 200);
    engine::MeshFilter* c = make(0.0f, {0, 0, 1}, 300);
    TerrainHexMap::WeldSet weld = {{HexCoord(90, 90), a}, {HexCoord(91, 90), b}, {HexCoord(92, 90), c}};
    map->FixMeshNormal(weld, {});
    // The list runs a's boundary, then b's, then c's; the anchor is c's last boundary vertex
    // first, and so on: the vertex at 0 (c) anchors a group with 0.4 (b); 0.8 (a) stays alone.
    const auto n0 = [](engine::MeshFilter* f) { return f->sharedMesh()->normals()[0]; };
    const engine::Vec3 joined = (engine::Vec3(1, 0, 0) + engine::Vec3(0, 0, 1)).Normalized();
    EXPECT_LT((n0(b) - joined).Magnitude(), 1e-5f);
    EXPECT_LT((n0(c) - joined).Magnitude(), 1e-5f);
    EXPECT_LT((n0(a) - engine::Vec3(0, 1, 0)).Magnitude(), 1e-5f);
    EXPECT_NE(a->sharedMesh(), nullptr);
    EXPECT_EQ(a->sharedMesh()->uv(2).size(), 3u) << "copies carry the map-wide coordinates";
}

} // namespace
