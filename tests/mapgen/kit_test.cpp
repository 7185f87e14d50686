// The kit: the same bytes on every run, the files the maps load, pieces that cover every inner
// trio, piece shapes at their class heights, and the model table.
#include <algorithm>
#include <cmath>
#include <set>

#include "PieceMeshes.h"
#include "engine/bundle/AssetDecoders.h"
#include "mapgen_fixture.h"
#include "terrain/CliffConfig.h"
#include "terrain/MountainConfig.h"

namespace {

using namespace mgtest;

template <class T> std::shared_ptr<T> DecodeStored(const std::string& path, const std::string& type) {
    std::string error;
    auto a = engine::AssetDecoders::Decode(type, type, vtest::ReadFile(path), {}, error);
    // This only records a failure and carries on. A failed decode, or an asset of another class,
    // comes back as null, so callers assert on the result before using it.
    EXPECT_TRUE(a) << error;
    return std::dynamic_pointer_cast<T>(a);
}

TEST_F(MapgenTest, TwoKitRunsGiveTheSameFilesAndTheSameBundles) {
    const std::string a = PackedKit(temp().file("a"));
    const std::string b = PackedKit(temp().file("b"));
    const auto kitA = Snapshot(temp().file("a/kit"));
    // Compares the loose kit files first and the packed bundles next. If only the second
    // comparison fails, the difference arose in packing.
    EXPECT_EQ(FirstDifference(kitA, Snapshot(temp().file("b/kit"))), "");
    EXPECT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "");

    // What the maps and the client load from the two bundles.
    std::set<std::string> terrain;
    for (const auto& [path, bytes] : kitA) {
        if (path.rfind("battle-terrain/", 0) == 0) {
            // The prefix "battle-terrain/" is 15 characters long, so the set holds paths relative
            // to that folder.
            terrain.insert(path.substr(15));
        }
    }
    for (const std::string& t : mapgen::KitTextures()) {
        EXPECT_TRUE(terrain.count(t + ".png")) << t;
    }
    for (const char* m : {"HexTerrain", "HexTerrain2", "HexGridOverlay", "Water", "FrameLR", "FrameTB", "FrameCorner"}) {
        EXPECT_TRUE(terrain.count(std::string(m) + ".mat")) << m;
    }
    for (const char* t : {"HexTerrainChunk", "WaterPlane", "rock_M1_v1", "rock_M2_0v1", "rock_M3_00v1",
                          "rock_M3_01v1", "rock_M3_02v1"}) {
        EXPECT_TRUE(terrain.count(std::string(t) + ".prefab")) << t;
    }
    // Five classes on three cells give 125 trios. Grouped by turns of 120 degrees they form (125 +
    // 2 * 5) / 3 = 45 groups, and dropping the flat 222 leaves 44 pieces.
    EXPECT_EQ(std::count_if(terrain.begin(), terrain.end(),
                            [](const std::string& f) { return f.rfind("cliff_", 0) == 0 && f.ends_with(".prefab"); }),
              44);
    for (const char* c : {"Ostrel.TileConfig", "Ostrel.TileTheme", "Ostrel.CliffConfig", "Ostrel.MountainConfig"}) {
        EXPECT_TRUE(kitA.count(std::string("config/") + c + ".asset")) << c;
    }
    // Pieces and models were written where the tables' authoring lists them, then staged.
    EXPECT_EQ(kitA.at("RawAssets/Stages/Dibiao/Prefabs/cliff_034-000.prefab"),
              kitA.at("battle-terrain/cliff_034-000.prefab"));
    EXPECT_EQ(kitA.at("RawAssets/Stages/Dibiao/MPrefabs/rock_M3_01v1.prefab"),
              kitA.at("battle-terrain/rock_M3_01v1.prefab"));
}

TEST_F(MapgenTest, EveryInnerTrioButTheFlatOneResolvesToATurnedPiece) {
    ASSERT_TRUE(mapgen::WriteKit(temp().file("kit"), Catalogue()).ok);
    const auto cliffs = DecodeStored<Ostrel::CliffConfig>(temp().file("kit/config/Ostrel.CliffConfig.asset"),
                                                          "Ostrel.CliffConfig");
    ASSERT_TRUE(cliffs);
    for (int nw = 0; nw < 5; ++nw) {
        for (int ne = 0; ne < 5; ++ne) {
            for (int s = 0; s < 5; ++s) {
                const std::string trio = std::to_string(nw) + std::to_string(ne) + std::to_string(s);
                SCOPED_TRACE(trio);
                Ostrel::CliffTransitionInfo e;
                // The keys carry the suffix "-000" after the trio, for example "034-000".
                const bool found = cliffs->transitions.TryGetValue(trio + "-000", e);
                if (trio == "222") {
                    EXPECT_FALSE(found);
                    // Three flat cells need no piece, so the table must have no entry for them,
                    // and there is nothing further to check for this trio.
                    continue;
                }
                ASSERT_TRUE(found);
                // The named piece's trio, turned by the entry's rotation, is the key's trio: a turn
                // of 120 degrees carries S to NW, NW to NE and NE to S.
                ASSERT_EQ(e.prefab.size(), std::string("cliff_000-000").size());
                // Skips the six characters of "cliff_" to reach the three class digits; the length
                // check above keeps this in range.
                std::string t = e.prefab.substr(6, 3);
                // Rounding to the nearest whole turn keeps a small float error in the angle from
                // dropping one. With piece 034 and a rotation of 120 there is one turn, which
                // gives 403: the southern 4 moves to north-west, 0 to north-east and 3 to south.
                for (int turns = static_cast<int>(std::lround(e.rotation.y / 120.0f)); turns > 0; --turns) {
                    t = std::string{t[2], t[0], t[1]};
                }
                EXPECT_EQ(t, trio) << e.prefab << " at " << e.rotation.y;
            }
        }
    }
    const auto models = DecodeStored<Ostrel::MountainConfig>(temp().file("kit/config/Ostrel.MountainConfig.asset"),
                                                             "Ostrel.MountainConfig");
    ASSERT_TRUE(models);
    EXPECT_EQ(models->maxCount, 3);
    EXPECT_EQ(models->mountains.size(), 5u * 6u);
}

TEST(PieceShapeTest, RhombiSitAtTheirClassHeightsWithWallsWhereTheyDiffer) {
    const auto centres = mapgen::RhombusCentres();
    for (const mapgen::CliffPiece& piece : mapgen::CliffPieces()) {
        SCOPED_TRACE(piece.name);
        const auto mesh = mapgen::CliffPieceMesh(piece);
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto tris = mesh->triangles();
        float topArea[3] = {0, 0, 0};
        int walls = 0;
        // Each three consecutive indices form one triangle, and the normal of its first vertex
        // stands for the whole face.
        for (size_t t = 0; t < tris.size(); t += 3) {
            const engine::Vec3 a = v[static_cast<size_t>(tris[t])];
            const engine::Vec3 b = v[static_cast<size_t>(tris[t + 1])];
            const engine::Vec3 c = v[static_cast<size_t>(tris[t + 2])];
            const engine::Vec3 cross = engine::Vec3::Cross(b - a, c - a);
            // Every face is wound to face its own normal.
            ASSERT_GT(engine::Vec3::Dot(cross, n[static_cast<size_t>(tris[t])]), 0.0f);
            // Tops have normals pointing up and walls have theirs lying sideways, so a y of 0.5
            // splits the two. Walls are only counted, as they span two heights.
            if (n[static_cast<size_t>(tris[t])].y < 0.5f) {
                ++walls;
                continue;
            }
            // The centroid decides which of the three rhombi owns this top face: the one with the
            // nearest centre in x and z. Height is left out of the distance because that is what
            // gets checked next.
            const engine::Vec3 mid = (a + b + c) * (1.0f / 3.0f);
            size_t cell = 0;
            for (size_t i = 1; i < 3; ++i) {
                const engine::Vec3 di = mid - centres[i];
                const engine::Vec3 dc = mid - centres[cell];
                if (di.x * di.x + di.z * di.z < dc.x * dc.x + dc.z * dc.z) {
                    cell = i;
                }
            }
            const float h = mapgen::kClassHeights[static_cast<size_t>(piece.classes[cell])];
            // The comparison is exact, so top vertices have to take the class height unchanged;
            // even a tiny offset against flickering surfaces would fail here.
            EXPECT_EQ(a.y, h);
            EXPECT_EQ(b.y, h);
            EXPECT_EQ(c.y, h);
            // The cross product's length is twice the triangle's area.
            topArea[cell] += cross.Magnitude() * 0.5f;
        }
        for (float area : topArea) {
            // A rhombus with sides of 5 and an angle of 60 degrees covers 25 * sin 60 = 21.65. A
            // gap in a top lowers the sum and an overlap raises it, so both are caught.
            EXPECT_NEAR(area, 25.0f * std::sin(3.14159265f / 3.0f), 1e-3f);
        }
        int differing = 0;
        for (size_t i = 0; i < 3; ++i) {
            // Compares each cell with the next one round the corner, the last with the first. For
            // classes 2, 2, 3 two of the three borders differ, so four wall triangles are
            // expected, two for each wall.
            differing += piece.classes[i] != piece.classes[(i + 1) % 3] ? 1 : 0;
        }
        EXPECT_EQ(walls, 2 * differing);
    }
}

TEST(PieceShapeTest, OnePiecePerTurnedClassOfInnerTrios) {
    const auto pieces = mapgen::CliffPieces();
    EXPECT_EQ(pieces.size(), 44u);
    std::set<std::string> classes;
    for (const auto& p : pieces) {
        std::array<int, 3> t = p.classes;
        std::array<int, 3> smallest = t;
        // Two turns reach all the other arrangements, since a third would lead back to the start.
        // From 034 they give 403 and 340, so 034 is the smallest and is the form under which the
        // piece must be listed.
        for (int k = 0; k < 2; ++k) {
            t = {t[2], t[0], t[1]};
            smallest = std::min(smallest, t);
        }
        EXPECT_EQ(smallest, p.classes) << p.name;
        // Insertion reports false for a name already in the set, so this line fails on duplicates.
        EXPECT_TRUE(classes.insert(p.name).second);
    }
    // The result holds the base cell plus one further cell for each character, so "01" yields
    // three offsets. Each step starts from the previous cell: the last x is 8.660254 + 17.320508 =
    // 25.980762.
    const auto offsets = mapgen::FootprintOffsets("01");
    ASSERT_EQ(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], engine::Vec3(0, 0, 0));
    // North-east of the base cell, then east of that.
    EXPECT_NEAR(offsets[1].x, 8.660254f, 1e-4f);
    EXPECT_NEAR(offsets[1].z, 15.0f, 1e-4f);
    EXPECT_NEAR(offsets[2].x, 25.980762f, 1e-4f);
}

} // namespace
