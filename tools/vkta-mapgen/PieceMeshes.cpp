/*
 * Builds meshes as flat-shaded triangles collected in a MeshBuilder, which fixes the winding from
 * the normal it is given. CliffPieceMesh lays one rhombus per cell and fills the height steps
 * between neighbours with walls; MountainMesh puts an open cone on each cell that FootprintOffsets
 * yields. The sector table, the class digits and the centres share one NW, NE, S order, so a
 * change to one must be made to the others.
 */
#include "PieceMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hexmap/HexCoord.h"
#include "hexmap/HexDir.h"

namespace mapgen {
namespace {

using engine::Vec2;
using engine::Vec3;

// Flat-shaded faces: each face has its own vertices and normal, wound so the normal faces out.
class MeshBuilder {
public:
    // The corners must run round the outline, because the split follows the diagonal from a to c.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        Triangle(a, b, c, normal);
        Triangle(a, c, d, normal);
    }
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
        // The cross product shows which way a, b, c is wound; a negative dot with the wanted
        // normal means inward, and swapping two corners turns it.
        if (Vec3::Dot(Vec3::Cross(b - a, c - a), normal) < 0.0f) {
            std::swap(b, c);
        }
        for (const Vec3& p : {a, b, c}) {
            triangles_.push_back(static_cast<int>(vertices_.size()));
            vertices_.push_back(p);
            normals_.push_back(normal);
            // UVs are projected straight down at one repeat per 10 units, so x = 5 gives u = 0.5
            // and height has no effect.
            uvs_.emplace_back(p.x / 10.0f, p.z / 10.0f);
        }
    }
    std::shared_ptr<engine::Mesh> Build(const std::string& name) {
        auto mesh = std::make_shared<engine::Mesh>(name);
        // The vectors are moved out, so a builder serves one Build.
        mesh->SetVertices(std::move(vertices_));
        mesh->SetNormals(std::move(normals_));
        mesh->SetUVs(0, std::move(uvs_));
        mesh->SetTriangles(std::move(triangles_));
        return mesh;
    }

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<int> triangles_;
};

// The three edges leaving a north-corner vertex, toward the N, SE and SW roles.
const Vec3 kEdgeN(0.0f, 0.0f, 1.0f);
const Vec3 kEdgeSE(0.8660254f, 0.0f, -0.5f);
const Vec3 kEdgeSW(-0.8660254f, 0.0f, -0.5f);
constexpr float kHalfEdge = 5.0f;

// Each inner cell lies between two of the edges: NW between SW and N, NE between N and SE, S
// between SE and SW.
struct Sector {
    Vec3 a;
    Vec3 b;
};
const std::array<Sector, 3> kSectors{Sector{kEdgeSW, kEdgeN}, Sector{kEdgeN, kEdgeSE}, Sector{kEdgeSE, kEdgeSW}};

std::array<int, 3> Turned(const std::array<int, 3>& t) {
    // NW, NE, S after a 120 degree turn: the S class moves to NW, NW to NE, NE to S.
    return {t[2], t[0], t[1]};
}

} // namespace

std::vector<CliffPiece> CliffPieces() {
    std::vector<CliffPiece> out;
    for (int nw = 0; nw < 5; ++nw) {
        for (int ne = 0; ne < 5; ++ne) {
            for (int s = 0; s < 5; ++s) {
                const std::array<int, 3> t{nw, ne, s};
                const std::array<int, 3> t1 = Turned(t);
                const std::array<int, 3> t2 = Turned(t1);
                // {1, 2, 0} turns to {0, 1, 2}, which is smaller, so it is skipped and only 012 is
                // made. Equal trios such as {3, 3, 3} pass the strict test. Of 125 trios 44
                // remain.
                if (t == std::array<int, 3>{2, 2, 2} || t1 < t || t2 < t) {
                    continue;
                }
                out.push_back({"cliff_" + std::to_string(nw) + std::to_string(ne) + std::to_string(s) + "-000", t});
            }
        }
    }
    return out;
}

std::array<Vec3, 3> RhombusCentres() {
    std::array<Vec3, 3> out;
    for (size_t i = 0; i < 3; ++i) {
        // Half of a + b, scaled to the edge length, is the middle of the rhombus: NW gives about
        // (-2.165, 0, 1.25).
        out[i] = (kSectors[i].a + kSectors[i].b) * (kHalfEdge * 0.5f);
    }
    return out;
}

std::shared_ptr<engine::Mesh> CliffPieceMesh(const CliffPiece& piece) {
    MeshBuilder b;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    for (size_t i = 0; i < 3; ++i) {
        const float h = kClassHeights[static_cast<size_t>(piece.classes[i])];
        const Vec3 y(0.0f, h, 0.0f);
        const Vec3 pa = kSectors[i].a * kHalfEdge;
        const Vec3 pb = kSectors[i].b * kHalfEdge;
        b.Quad(y, y + pa, y + pa + pb, y + pb, up);
    }
    // Walls along the shared edges: sector i's second edge is sector i + 1's first.
    for (size_t i = 0; i < 3; ++i) {
        const size_t j = (i + 1) % 3;
        const float hi = kClassHeights[static_cast<size_t>(piece.classes[i])];
        const float hj = kClassHeights[static_cast<size_t>(piece.classes[j])];
        // Exact comparison works because both heights come straight from the same table.
        if (hi == hj) {
            continue;
        }
        const Vec3 edge = kSectors[i].b * kHalfEdge;
        // The wall faces the lower rhombus.
        const Vec3 lowCentre = (hi < hj ? RhombusCentres()[i] : RhombusCentres()[j]);
        // With classes 0 and 2 in NW and NE the wall spans heights 0 to 12 on the N edge. The
        // cross product gives (-1, 0, 0) and the NE centre has x of about 2.165, so the dot is
        // negative and the normal flips to (1, 0, 0).
        Vec3 normal = Vec3::Cross(edge, up).Normalized();
        if (Vec3::Dot(normal, lowCentre) < 0.0f) {
            normal = normal * -1.0f;
        }
        const Vec3 lo(0.0f, std::min(hi, hj), 0.0f);
        const Vec3 hiY(0.0f, std::max(hi, hj), 0.0f);
        b.Quad(lo, lo + edge, hiY + edge, hiY, normal);
    }
    return b.Build(piece.name);
}

std::vector<MountainModelShape> MountainModels() {
    return {{"rock_M1_v1", ""}, {"rock_M2_0v1", "0"}, {"rock_M3_00v1", "00"}, {"rock_M3_01v1", "01"},
            {"rock_M3_02v1", "02"}};
}

std::vector<Vec3> FootprintOffsets(const std::string& directions) {
    Ostrel::HexCoord c(0, 0);
    const Vec3 base = c.WorldCoord();
    std::vector<Vec3> out{Vec3(0.0f, 0.0f, 0.0f)};
    for (const char d : directions) {
        // Each digit steps on from the last cell reached, not from the base, and must be a valid
        // HexDir value; an empty string leaves just the base cell.
        c = c.GetCoord(static_cast<Ostrel::HexDir>(d - '0'));
        const Vec3 w = c.WorldCoord();
        out.emplace_back(w.x - base.x, 0.0f, w.z - base.z);
    }
    return out;
}

std::shared_ptr<engine::Mesh> MountainMesh(const MountainModelShape& model) {
    MeshBuilder b;
    constexpr int kSides = 8;
    constexpr float kRadius = 8.0f;
    constexpr float kHeight = 14.0f;
    for (const Vec3& centre : FootprintOffsets(model.directions)) {
        const Vec3 apex = centre + Vec3(0.0f, kHeight, 0.0f);
        for (int k = 0; k < kSides; ++k) {
            const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kSides;
            const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k + 1) / kSides;
            const Vec3 p0 = centre + Vec3(std::cos(a0) * kRadius, 0.0f, std::sin(a0) * kRadius);
            const Vec3 p1 = centre + Vec3(std::cos(a1) * kRadius, 0.0f, std::sin(a1) * kRadius);
            // The sign of the cross product depends on the corner order, so it is compared with
            // the direction from the cone's axis to the middle of the base edge.
            const Vec3 out = Vec3::Cross(p1 - p0, apex - p0).Normalized();
            const Vec3 mid = (p0 + p1) * 0.5f - centre;
            b.Triangle(p0, p1, apex, Vec3::Dot(out, mid) < 0.0f ? out * -1.0f : out);
        }
    }
    return b.Build(model.name);
}

std::shared_ptr<engine::Mesh> QuadMesh(const std::string& name, float w, float l) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices({Vec3(0, 0, 0), Vec3(0, 0, l), Vec3(w, 0, l), Vec3(w, 0, 0)});
    mesh->SetNormals({Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)});
    mesh->SetUVs(0, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    // Wound by hand to face up, as this mesh bypasses MeshBuilder and shares its four corners.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

} // namespace mapgen
