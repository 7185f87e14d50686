// Meshes: stream lengths, index checks, sub-meshes, bounds and normals.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A unit quad in the xz plane facing up, two triangles.
std::shared_ptr<Mesh> Quad() {
    // Vertices go in first because SetTriangles checks its indices against them. Each call builds
    // a new mesh, so tests can change theirs freely.
    auto m = std::make_shared<Mesh>("quad");
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

TEST(AssetsMesh, StreamsMustMatchTheVertexCount) {
    vtest::LogCapture log;
    auto m = Quad();
    EXPECT_FALSE(m->SetNormals(std::vector<Vec3>(3)));
    EXPECT_FALSE(m->SetUVs(1, std::vector<Vec2>(5)));
    // Four entries fit the four vertices, so this call is refused for its channel number. Three
    // calls fail, but "out of bounds" is logged just twice.
    EXPECT_FALSE(m->SetUVs(4, std::vector<Vec2>(4)));
    EXPECT_TRUE(m->normals().empty());
    EXPECT_EQ(log.count("out of bounds"), 2u);
    EXPECT_TRUE(m->SetUVs(3, std::vector<Vec2>(4, Vec2(1, 2))));
    EXPECT_TRUE(m->SetColors32(std::vector<Color32>(4, Color32{255, 0, 0, 255})));
    // Colours set as bytes are read back as floats from the same stream, 255 becoming 1.0.
    EXPECT_EQ(m->colors()[2], Color::red());
    EXPECT_TRUE(m->SetNormals({})); // empty means none

    // A new vertex count resizes the streams that are present.
    m->SetVertices(std::vector<Vec3>(6));
    // Both streams grow from 4 to 6 entries and the new ones are zero. Channel 0 was never set and
    // stays empty.
    EXPECT_EQ(m->uv(3).size(), 6u);
    EXPECT_EQ(m->colors32().size(), 6u);
    EXPECT_EQ(m->uv(3)[5], Vec2(0, 0));
    EXPECT_TRUE(m->uv(0).empty());
}

TEST(AssetsMesh, IndicesMustReferenceVerticesAndFitTheFormat) {
    vtest::LogCapture log;
    auto m = Quad();
    // The version is noted so that the refused calls can be shown to leave the mesh unchanged.
    const uint64_t before = m->version();
    // Index 4 is one past the last vertex, -1 is negative, and two indices do not make a triangle.
    EXPECT_FALSE(m->SetTriangles({0, 1, 4}));
    EXPECT_FALSE(m->SetTriangles({0, 1, -1}));
    EXPECT_FALSE(m->SetTriangles({0, 1}));
    EXPECT_EQ(m->version(), before);
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));

    std::vector<Vec3> many(70000);
    EXPECT_FALSE(m->SetVertices(many)); // too many for 16-bit indices
    EXPECT_EQ(m->vertexCount(), 4);
    // The format must be widened before the vertices are set: 16 bits can number 65536 vertices at
    // most, and there are 70000.
    EXPECT_TRUE(m->SetIndexFormat(IndexFormat::UInt32));
    EXPECT_TRUE(m->SetVertices(many));
    EXPECT_TRUE(m->SetTriangles({0, 69999, 1}));
    // Narrowing is refused while the mesh holds more than 16-bit indices can address.
    EXPECT_FALSE(m->SetIndexFormat(IndexFormat::UInt16));
}

TEST(AssetsMesh, SubMeshesKeepTheirIndicesAndBaseVertex) {
    auto m = Quad();
    m->SetSubMeshCount(2);
    EXPECT_TRUE(m->SetTriangles({0, 1, 2}, 0));
    // The last argument is a base vertex of 1. The indices are stored as given, so GetIndices
    // returns 0, 1, 2, while GetTriangles adds the base and returns 1, 2, 3.
    EXPECT_TRUE(m->SetTriangles({0, 1, 2}, 1, true, 1));
    EXPECT_FALSE(m->SetTriangles({0, 1, 3}, 1, true, 1)); // 3 + 1 is past the end
    EXPECT_EQ(m->GetIndices(1), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m->GetTriangles(1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2, 1, 2, 3}));
    // Four indices make two lines. A sub-mesh that is not made of triangles gives an empty list
    // here and is left out of triangles().
    EXPECT_TRUE(m->SetIndices({0, 1, 1, 2}, MeshTopology::Lines, 0));
    EXPECT_EQ(m->GetTopology(0), MeshTopology::Lines);
    EXPECT_TRUE(m->GetTriangles(0).empty());
    EXPECT_EQ(m->triangles(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(m->GetIndices(5).empty());
    // Assigning the triangle list makes a single sub-mesh.
    m->SetTriangles({0, 1, 2});
    EXPECT_EQ(m->subMeshCount(), 1);
}

TEST(AssetsMesh, BoundsAndNormals) {
    auto m = Quad();
    // The count stays at four, so the old triangles remain valid. The last corner is raised to y =
    // 2, which gives the maximum (1, 2, 1).
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 2, 0}});
    m->RecalculateBounds();
    EXPECT_EQ(m->bounds().min(), Vec3(0, 0, 0));
    EXPECT_EQ(m->bounds().max(), Vec3(1, 2, 1));
    EXPECT_EQ(m->GetSubMesh(0).bounds.max(), Vec3(1, 2, 1));

    auto flat = Quad();
    flat->RecalculateNormals();
    ASSERT_EQ(flat->normals().size(), 4u);
    for (const Vec3& n : flat->normals()) {
        EXPECT_EQ(n, Vec3(0, 1, 0)); // clockwise seen from above faces up
    }
    // A vertex no triangle uses gets a zero normal.
    flat->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {5, 5, 5}});
    // The triangles still use vertices 0 to 3, so the fifth has no face to take a normal from.
    flat->RecalculateNormals();
    EXPECT_EQ(flat->normals()[4], Vec3(0, 0, 0));

    Mesh empty;
    empty.RecalculateBounds();
    EXPECT_EQ(empty.bounds().size(), Vec3(0, 0, 0));
}

TEST(AssetsMesh, ClearAndCopy) {
    auto m = Quad();
    m->SetColors({Color::red(), Color::red(), Color::red(), Color::red()});
    m->SetIndexFormat(IndexFormat::UInt32);
    // The clone is taken before Clear, which must not reach it. Clear itself drops vertices and
    // colours but keeps the name, the index format and one sub-mesh.
    auto copy = m->Clone();
    m->Clear();
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_FALSE(m->hasColors());
    EXPECT_EQ(m->subMeshCount(), 1);
    EXPECT_EQ(m->indexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(m->name(), "quad");
    EXPECT_EQ(copy->vertexCount(), 4);
    EXPECT_EQ(copy->triangles().size(), 6u);
    EXPECT_EQ(copy->colors32()[0], (Color32{255, 0, 0, 255}));
    EXPECT_NE(copy->instanceId(), m->instanceId());
}

} // namespace
