// The ground sheet of the terrain chunks: coverage of the map rectangle, the corner rule around
// cells that need no ground, the working lists and the rebuild on request.
#include <gtest/gtest.h>

#include <cmath>

#include "common/ListPool.h"
#include "support/TestSupport.h"
#include "terrain/terrain_test_fixture.h"

using namespace Ostrel;

namespace {

// Builds a fresh world for each test, without cliff pieces or rock models, since these tests look
// at the ground sheet alone. Flat runs one frame through the callback it hands to Build, so the
// chunks already hold a mesh when it returns.
class TerrainMeshTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        world = std::make_unique<terraintest::World>(false);
    }
    TerrainHexMap* Flat(int w, int l) {
        return world->Build(w, l, [&] { Step(); });
    }
    // The cast gives null when the chunk at i is of another type, which the coverage test checks
    // before it reads the mesh. The index itself has to lie within chunks2.
    static HexTerrainChunk* Chunk(TerrainHexMap* map, int i) {
        return dynamic_cast<HexTerrainChunk*>(map->chunks2[static_cast<size_t>(i)].get());
    }
    std::unique_ptr<terraintest::World> world;
};

struct Size {
    int w, l;
};

class CoverageTest : public TerrainMeshTest, public ::testing::WithParamInterface<Size> {};

TEST_P(CoverageTest, FlatMapCoversTheRectangleExactly) {
    const Size s = GetParam();
    TerrainHexMap* map = Flat(s.w, s.l);
    // Summed over all chunks. With the vertices kept inside the map rectangle and no face turned
    // down, a total equal to the rectangle's area means that a gap could hide only behind an
    // overlap of the same size.
    double area = 0.0;
    for (size_t c = 0; c < map->chunks2.size(); ++c) {
        HexTerrainChunk* chunk = Chunk(map, static_cast<int>(c));
        ASSERT_NE(chunk, nullptr);
        const auto& mesh = chunk->hexMesh;
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name(), "Hex Terrain");
        EXPECT_EQ(chunk->GetComponent<engine::MeshFilter>()->sharedMesh(), mesh);
        EXPECT_EQ(chunk->GetComponent<engine::MeshCollider>()->sharedMesh(), mesh);
        const auto& v = mesh->vertices();
        const auto& uv = mesh->uv(2);
        const auto& n = mesh->normals();
        ASSERT_EQ(uv.size(), v.size());
        ASSERT_EQ(n.size(), v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_FLOAT_EQ(v[i].y, 3.0f);
            EXPECT_GE(v[i].x, -1e-3f);
            EXPECT_LE(v[i].x, map->worldWidth + 1e-3f);
            EXPECT_GE(v[i].z, -1e-3f);
            EXPECT_LE(v[i].z, map->worldLength + 1e-3f);
            // This UV set spans the whole map and not the chunk: a vertex halfway along the width
            // has u = 0.5 whichever chunk it is in.
            EXPECT_NEAR(uv[i].x, v[i].x / map->worldWidth, 1e-6f);
            EXPECT_NEAR(uv[i].y, v[i].z / map->worldLength, 1e-6f);
            EXPECT_NEAR(n[i].y, 1.0f, 1e-5f) << "vertex " << i << " of chunk " << c;
        }
        const auto t = mesh->triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const engine::Vec3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
                               d = v[static_cast<size_t>(t[i + 2])];
            // Seen from above the triangles wind clockwise, so every face points up.
            const double cross = (double(b.z) - a.z) * (double(d.x) - a.x) - (double(b.x) - a.x) * (double(d.z) - a.z);
            // With a at the origin, b one unit along z and d one unit along x, cross is 1 * 1 - 0
            // * 0 = 1 and the area 0.5. The small negative allowance takes in rounding.
            EXPECT_GE(cross, -1e-3) << "triangle " << i / 3 << " of chunk " << c;
            area += cross / 2.0;
        }
    }
    EXPECT_NEAR(area, double(map->worldWidth) * map->worldLength, 1e-3 * map->worldWidth * map->worldLength);
}

// 4 by 4 is a single chunk with borders on all sides, 12 by 12 has an interior chunk, and 8 by 12
// would show width and length being swapped.
INSTANTIATE_TEST_SUITE_P(Sizes, CoverageTest, ::testing::Values(Size{4, 4}, Size{8, 8}, Size{12, 12}, Size{8, 12}));

TEST_F(TerrainMeshTest, InteriorChunkOfFlatLandHasSixteenHexagons) {
    TerrainHexMap* map = Flat(12, 12);
    HexTerrainChunk* mid = Chunk(map, 4); // chunk (1, 1)
    EXPECT_EQ(mid->x, 1);
    EXPECT_EQ(mid->z, 1);
    // 16 cells of 6 triangles make 96, and 96 * 3 = 288: the triangles share no vertices, and an
    // interior chunk has no border pieces.
    EXPECT_EQ(mid->hexMesh->vertexCount(), 288);
    EXPECT_EQ(mid->hexMesh->uv(2).size(), 288u);
    EXPECT_EQ(mid->hexMesh->triangles().size(), 96u * 3u);
}

TEST_F(TerrainMeshTest, RaisedNeighbourTakesBothTrianglesOfItsCornerEntry) {
    TerrainHexMap* map = Flat(12, 12);
    HexTerrainChunk* mid = Chunk(map, 4);
    const size_t before = mid->hexMesh->triangles().size() / 3;
    // Cell (5, 5) sits in chunk (1, 1); raise its north-east neighbour in the same chunk.
    HexGrid* g = map->grids[5 * 12 + 5].get();
    HexGrid* ne = g->GetNeighbor(HexDir::NE);
    ASSERT_EQ(ne->chunk2.get(), mid);
    // The field is written directly and the rebuild asked for by hand, so the new mesh is there
    // without running a frame.
    ne->m_Elevation = 1;
    mid->Triangulate();
    // The raised cell loses its six; each of its six neighbours loses one corner pair.
    EXPECT_EQ(mid->hexMesh->triangles().size() / 3, before - 6 - 6 * 2);
    // The cell itself keeps everything but NE and NW.
    int inCell = 0;
    const engine::Vec3 c = g->coord().WorldCoord();
    const auto& v = mid->hexMesh->vertices();
    const auto t = mid->hexMesh->triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const engine::Vec3 p = v[static_cast<size_t>(t[i])];
        // A triangle counts as the cell's own when its first vertex is the cell's centre; its
        // second vertex then tells which side it covers.
        if (std::fabs(p.x - c.x) < 1e-3f && std::fabs(p.z - c.z) < 1e-3f) {
            ++inCell;
            const engine::Vec3 a = v[static_cast<size_t>(t[i + 1])];
            EXPECT_FALSE(std::fabs(a.x - c.x) < 1e-3f && std::fabs(a.z - (c.z + 10.0f)) < 1e-3f)
                << "the NE triangle starts at the north corner";
            EXPECT_FALSE(std::fabs(a.x - (c.x - HexConfig::ir)) < 1e-3f && std::fabs(a.z - (c.z + 5.0f)) < 1e-3f)
                << "the NW triangle starts at the north-west corner";
        }
    }
    EXPECT_EQ(inCell, 4);
}

TEST_F(TerrainMeshTest, WaterAndRaisedCellsAddNoGroundOfTheirOwn) {
    TerrainHexMap* map = Flat(4, 4);
    HexTerrainChunk* only = Chunk(map, 0);
    const size_t flat = only->hexMesh->triangles().size();
    for (int id : {terraintest::Ocean, terraintest::Shoal}) {
        HexGrid* g = map->grids[5].get();
        g->m_TileID = id;
        only->Triangulate();
        EXPECT_LT(only->hexMesh->triangles().size(), flat) << "tile " << id;
        // Back to grass, so that the next tile id and the elevation case below start from the flat
        // map.
        g->m_TileID = terraintest::Grass;
    }
    map->grids[5]->m_Elevation = -1; // below 0 still needs ground
    only->Triangulate();
    EXPECT_EQ(only->hexMesh->triangles().size(), flat);
}

TEST_F(TerrainMeshTest, OneChunkMapAddsEveryBorderPieceFirstInTableOrder) {
    TerrainHexMap* map = Flat(4, 4);
    const auto& v = Chunk(map, 0)->hexMesh->vertices();
    constexpr float r = HexConfig::ir;
    // Piece 1 (bottom) first: (left, high z) = (F.X - r, F.Z - 10).
    const engine::Vec3 F = map->grids[0]->coord().WorldCoord();
    // The strip runs from F.x - r to F.x + 7r, which is 8r or four cells of width 2r, and it is r
    // deep.
    EXPECT_NEAR(v[0].x, F.x - r, 1e-4f);
    EXPECT_NEAR(v[0].z, F.z - 10.0f, 1e-4f);
    EXPECT_NEAR(v[2].x, F.x + 7 * r, 1e-4f);
    EXPECT_NEAR(v[2].z, F.z - 10.0f - r, 1e-4f);
    // Piece 8 (right and bottom) is the eighth quad.
    const engine::Vec3 R = map->grids[3]->coord().WorldCoord();
    // At four vertices a quad the eighth starts at 7 * 4 = 28. R is the last cell of the bottom
    // row, at F.x + 6r, so this piece begins at F.x + 7r, where piece 1 ends.
    EXPECT_NEAR(v[28].x, R.x + r, 1e-4f);
    EXPECT_NEAR(v[29].x, R.x + 3 * r, 1e-4f);
    EXPECT_NEAR(v[30].z, R.z - 10.0f - r, 1e-4f);
}

TEST_F(TerrainMeshTest, RefreshRebuildsOnceLateInTheFrameWithANewMesh) {
    TerrainHexMap* map = Flat(4, 4);
    HexTerrainChunk* c = Chunk(map, 0);
    EXPECT_FALSE(c->enabled());
    const auto first = c->hexMesh;
    Step();
    EXPECT_EQ(c->hexMesh, first);
    c->Refresh();
    Step();
    // Identity is compared, not content: the ground is unchanged, but the rebuild makes a new mesh
    // object.
    EXPECT_NE(c->hexMesh, first);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->SampleHeight(engine::Vec3(1, 2, 3)), 3.0f);
}

TEST_F(TerrainMeshTest, WorkingListsGoBackToThePools) {
    TerrainHexMap* map = Flat(4, 4);
    HexTerrainChunk* c = Chunk(map, 0);
    c->Triangulate();
    EXPECT_EQ(c->vertices, nullptr);
    // Counted after a first rebuild, which may have had to create lists; from then on a rebuild
    // has to return as many as it takes.
    const int pooled = ListPool<engine::Vec3>::pool().countInactive();
    c->Triangulate();
    EXPECT_EQ(ListPool<engine::Vec3>::pool().countInactive(), pooled);
}

} // namespace
