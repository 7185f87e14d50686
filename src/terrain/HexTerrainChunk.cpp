/*
 * Builds the chunk's ground mesh from its 16 cell slots and hands the result to the filter and the
 * collider. Init empties the slots and AddGrid fills them, so Init comes first; enabling the chunk
 * then leads through LateUpdate to Triangulate. That method lends the vertex, uv and index buffers
 * to the border pieces and cell triangles, which append to them, and then copies them into a new
 * mesh. Slot 0 doubles as the link to the map, which supplies the uv scale, the material values
 * and the size that decides where fillers go.
 */
#include "terrain/HexTerrainChunk.h"

#include <stdexcept>
#include <string>

#include "common/ListPool.h"
#include "engine/render/MeshRenderer.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexMap.h"
#include "terrain/TerrainAssets.h"
#include "terrain/TerrainHexMap.h"

namespace Ostrel {

namespace {

constexpr float r = HexConfig::ir;
constexpr float kY = HexConfig::landHeight;

// A missing neighbour counts as ground, so the sides of a cell at the map's edge stay open and get
// their fillers.
bool NeedsGround(const HexGrid* g) {
    if (!g) {
        return true;
    }
    const auto t = g->tile();
    return g->elevation() <= 0 && !(t && t->isWater);
}

engine::Vec3 At(float x, float z) {
    return engine::Vec3(x, kY, z);
}

} // namespace

// The three pairs name the six directions once apiece, so TriangulateCell decides each side
// exactly once.
const std::vector<std::vector<HexDir>>& HexTerrainChunk::corner() {
    static const std::vector<std::vector<HexDir>> table = {
        {HexDir::NE, HexDir::NW}, {HexDir::W, HexDir::SW}, {HexDir::E, HexDir::SE}};
    return table;
}

void HexTerrainChunk::Awake() {
    meshCollider = GetComponent<engine::MeshCollider>();
    // A loaded chunk (stored disabled, so it may never start) reads its mesh and its filter's as
    // two copies; the one shown is the one rebuilds replace and the weld writes to.
    auto* f = GetComponent<engine::MeshFilter>();
    if (f && f->sharedMesh()) {
        hexMesh = f->sharedMesh();
    }
    if (engine::MeshCollider* c = meshCollider.get(); c && hexMesh) {
        c->setSharedMesh(hexMesh);
    }
}

void HexTerrainChunk::Start() {
    // Slots 0 and 15 are opposite corners of the block. Without both, `bound` keeps the value it
    // had, possibly a stored one.
    HexGrid* first = grids.empty() ? nullptr : grids[0].get();
    HexGrid* last = grids.size() < 16 ? nullptr : grids[15].get();
    if (first && last) {
        const engine::Vec3 a = first->coord().WorldCoord();
        const engine::Vec3 b = last->coord().WorldCoord();
        const float x0 = a.x - r;
        const float z0 = a.z - HexConfig::or_;
        bound = engine::Rect(x0, z0, b.x + r - x0, b.z + HexConfig::or_ - z0);
    }
    RefreshMaterial();
    auto* f = GetComponent<engine::MeshFilter>();
    if (engine::MeshCollider* c = meshCollider.get(); c && f) {
        c->setSharedMesh(f->sharedMesh());
    }
}

void HexTerrainChunk::LateUpdate() {
    // Disabled before the work, so a rebuild that throws is not repeated in the next frame.
    setEnabled(false);
    Triangulate();
}

void HexTerrainChunk::Init(int cx, int cz, int countX, int countZ) {
    grids.assign(16, engine::Ref<HexGrid>());
    setEnabled(true);
    affectMeshs = DictionaryAffectMesh();
    x = cx;
    z = cz;
    chunkCountX = countX;
    chunkCountZ = countZ;
}

void HexTerrainChunk::AddGrid(int index, HexGrid* grid) {
    if (index < 0 || index >= 16) {
        throw std::out_of_range("HexTerrainChunk.AddGrid: slot " + std::to_string(index) + " out of range");
    }
    // Visit exposes the list, so a loaded one may have another length; the slot index is valid
    // only after this resize.
    if (grids.size() != 16) {
        grids.resize(16);
    }
    grids[static_cast<size_t>(index)] = grid;
    if (grid) {
        grid->chunk2 = this;
    }
}

void HexTerrainChunk::SetHexTerrain(HexTerrainBase* terrain) {
    // A terrain of another kind becomes null here, and RefreshMaterial then leaves the material's
    // values alone.
    hexTerrain = dynamic_cast<HexTerrain*>(terrain);
}

HexMap* HexTerrainChunk::map() const {
    // Null while slot 0 is empty. Triangulate then divides uvs by 1, and fillers and material
    // values are skipped.
    HexGrid* first = grids.empty() ? nullptr : grids[0].get();
    return first ? first->map.get() : nullptr;
}

void HexTerrainChunk::RefreshMaterial() {
    // The copy is made once per chunk; later calls only set its values again.
    if (!terrainMaterial) {
        terrainMaterial = TerrainAssets::CopyMaterial("HexTerrain");
        if (auto* mr = GetComponent<engine::MeshRenderer>()) {
            mr->setSharedMaterial(terrainMaterial);
        }
    }
    HexMap* m = map();
    if (hexTerrain && terrainMaterial && m) {
        terrainMaterial->SetTexture("_ModelTex", m->tileConfig ? m->tileConfig->coastTexture : nullptr);
        m->UpdateMaterial(terrainMaterial);
    }
}

void HexTerrainChunk::AddAffectMesh(const HexCoord& c, engine::MeshFilter* meshf) {
    // The first mesh for a coordinate wins. A second one is ignored until RemoveAffectMesh clears
    // the entry, and the map's index is told only of new entries.
    if (!affectMeshs.ContainsKey(c)) {
        affectMeshs.Add(c, engine::Ref<engine::MeshFilter>(meshf));
        if (auto* m = dynamic_cast<TerrainHexMap*>(map())) {
            m->IndexAffect(c, this);
        }
    }
}

void HexTerrainChunk::RemoveAffectMesh(const HexCoord& c) {
    affectMeshs.Remove(c);
}

// Takes the corners in order round the outline and splits along a-c into (a, b, c) and (a, c, d),
// which keeps both halves wound the same way. The uv is the world position over the map's size: x
// = 50 on a map 200 wide gives 0.25.
void HexTerrainChunk::AddQuad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d) {
    // Taken before the new vertices go in, so the indices below start at the first of them.
    const int n = static_cast<int>(vertices->size());
    for (const engine::Vec3& v : {a, b, c, d}) {
        vertices->push_back(v);
        uvs->push_back(engine::Vec2(v.x / uvWidth_, v.z / uvLength_));
    }
    for (int i : {n, n + 1, n + 2, n, n + 2, n + 3}) {
        triangles->push_back(i);
    }
}

void HexTerrainChunk::AddTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c) {
    const int n = static_cast<int>(vertices->size());
    for (const engine::Vec3& v : {a, b, c}) {
        vertices->push_back(v);
        uvs->push_back(engine::Vec2(v.x / uvWidth_, v.z / uvLength_));
    }
    for (int i : {n, n + 1, n + 2}) {
        triangles->push_back(i);
    }
}

void HexTerrainChunk::Triangulate() {
    HexMap* m = map();
    // A missing map or a zero size falls back to 1, which keeps the uv division finite.
    uvWidth_ = m && m->worldWidth != 0.0f ? m->worldWidth : 1.0f;
    uvLength_ = m && m->worldLength != 0.0f ? m->worldLength : 1.0f;
    hexMesh = std::make_shared<engine::Mesh>("Hex Terrain");
    if (auto* f = GetComponent<engine::MeshFilter>()) {
        f->setMesh(hexMesh);
    }
    hexMesh->Clear();
    // AddQuad and AddTriangle write to these buffers, so they may run only between here and the
    // releases below.
    vertices = ListPool<engine::Vec3>::Get();
    uvs = ListPool<engine::Vec2>::Get();
    triangles = ListPool<int>::Get();

    AddBorderPieces();
    for (const auto& ref : grids) {
        if (HexGrid* g = ref.get()) {
            TriangulateCell(g);
        }
    }

    hexMesh->SetVertices(*vertices);
    hexMesh->SetUVs(2, *uvs);
    hexMesh->SetTriangles(*triangles, 0);
    ListPool<engine::Vec3>::Release(std::move(vertices));
    ListPool<engine::Vec2>::Release(std::move(uvs));
    ListPool<int>::Release(std::move(triangles));
    // Normals come from the finished triangles, so this follows SetTriangles; the collider gets
    // the mesh last, when it is complete.
    hexMesh->RecalculateNormals();
    if (engine::MeshCollider* c = meshCollider.get()) {
        c->setSharedMesh(hexMesh);
    }
}

void HexTerrainChunk::AddBorderPieces() {
    // Slots 0, 3 and 12 anchor the low left, low right and high left corners; the strips are
    // measured from them.
    if (grids.size() < 16 || !grids[0] || !grids[3] || !grids[12]) {
        return;
    }
    const bool bottom = z == 0;
    const bool top = z == chunkCountZ - 1;
    const bool left = x == 0;
    const bool right = x == chunkCountX - 1;
    const engine::Vec3 F = grids[0]->coord().WorldCoord();
    const engine::Vec3 R = grids[3]->coord().WorldCoord();
    const engine::Vec3 T = grids[12]->coord().WorldCoord();
    // (left, high z), (right, high z), (right, low z), (left, low z).
    const auto piece = [&](float x0, float x1, float z0, float z1) {
        AddQuad(At(x0, z1), At(x1, z1), At(x1, z0), At(x0, z0));
    };
    if (bottom) {
        piece(F.x - r, F.x + 7 * r, F.z - 10 - r, F.z - 10);
    }
    if (bottom && left) {
        piece(F.x - 2 * r, F.x - r, F.z - 10 - r, F.z - 10);
    }
    if (top) {
        // The top row is shifted right by r, so the leftmost chunk reaches r further left to meet
        // its corner piece.
        piece(left ? T.x - 2 * r : T.x - r, T.x + 7 * r, T.z + 10, T.z + 10 + r);
    }
    if (top && left) {
        // Starts where the left strip ends: with rows 15 apart, T.z is F.z + 45, so T.z + 5 equals
        // F.z + 50.
        piece(T.x - 3 * r, T.x - 2 * r, T.z + 5, T.z + 10 + r);
    }
    if (left) {
        piece(F.x - 2 * r, F.x - r, F.z - 10, F.z + 50);
    }
    if (right) {
        // Begins 2r from the centre of R, not r, because the shifted rows stick out by another r.
        piece(R.x + 2 * r, R.x + 3 * r, R.z - 10, R.z + 50);
    }
    if (right && top) {
        piece(R.x + 2 * r, R.x + 3 * r, R.z + 50, R.z + 55 + r);
    }
    if (right && bottom) {
        piece(R.x + r, R.x + 3 * r, R.z - 10 - r, R.z - 10);
    }
}

void HexTerrainChunk::TriangulateCell(HexGrid* cell) {
    if (!NeedsGround(cell)) {
        return;
    }
    bool open[6] = {false, false, false, false, false, false};
    for (const auto& entry : corner()) {
        bool all = true;
        for (HexDir d : entry) {
            // One neighbour without ground closes both sides of its pair: water at NW also removes
            // the NE triangle, leaving at most four.
            all = all && NeedsGround(cell->GetNeighbor(d));
        }
        for (HexDir d : entry) {
            open[static_cast<int>(d)] = all;
        }
    }
    engine::Vec3 centre = cell->coord().WorldCoord();
    // The sheet is flat, so the heights of the centre and of both corners are replaced by the land
    // height.
    centre.y = kY;
    for (int i = 0; i < 6; ++i) {
        if (!open[i]) {
            continue;
        }
        const HexDir d = static_cast<HexDir>(i);
        engine::Vec3 a = centre + HexConfig::GetFirstCorner(d);
        engine::Vec3 b = centre + HexConfig::GetSecondCorner(d);
        a.y = kY;
        b.y = kY;
        AddTriangle(centre, a, b);
        AddFillers(cell, d, a, b);
    }
}

// Called for drawn sides only, with A and B the ends of side d. Row and column tests are
// independent, so a corner cell can get fillers from both.
void HexTerrainChunk::AddFillers(HexGrid* cell, HexDir d, engine::Vec3 A, engine::Vec3 B) {
    HexMap* m = map();
    if (!m) {
        return;
    }
    const engine::Vec2 o = cell->coord().OffsetCoord();
    const int col = static_cast<int>(o.x);
    const int row = static_cast<int>(o.y);
    const int L = m->length;
    const int W = m->width;
    const bool even = row % 2 == 0;
    if (row == 0) {
        if (d == HexDir::SE) {
            // The middle point takes one coordinate from each end, which squares off the slanted
            // side.
            AddTriangle(A, At(A.x, B.z), B);
        } else if (d == HexDir::SW) {
            AddTriangle(A, At(B.x, A.z), B);
        }
    }
    if (row == L - 1) {
        if (d == HexDir::NE) {
            AddTriangle(A, At(B.x, A.z), B);
        } else if (d == HexDir::NW) {
            AddTriangle(A, At(A.x, B.z), B);
        }
    }
    if (col == 0) {
        if (even) {
            // The gap beside a shifted odd row is filled by three cells: the even one below with
            // NW, the odd one with W, the even one above with SW. Row 0 has its SW filler already.
            if (d == HexDir::SW && row != 0) {
                AddTriangle(A, At(B.x, B.z - 10), B);
            } else if (d == HexDir::NW) {
                AddTriangle(A, At(A.x, A.z + 10), B);
            }
        } else if (d == HexDir::W) {
            const engine::Vec3 M = At(A.x - r, A.z + (B.z - A.z) / 2);
            AddTriangle(A, M, B);
            // No row above closes the rest of the gap here. With A.z = 95 and B.z = 105, M.z is
            // 100 and both new points lie at 110, level with each other.
            if (row == L - 1) {
                AddTriangle(B, M, At(M.x, M.z + 10));
                AddTriangle(B, At(M.x, M.z + 10), At(B.x, B.z + (B.z - A.z) / 2));
            }
        }
    }
    if (col == W - 1) {
        if (!even) {
            if (d == HexDir::SE) {
                AddTriangle(A, At(A.x, A.z - 10), B);
            } else if (d == HexDir::NE && row != L - 1) {
                AddTriangle(A, At(B.x, B.z + 10), B);
            }
        } else if (d == HexDir::E) {
            const engine::Vec3 M = At(A.x + r, B.z + (A.z - B.z) / 2);
            AddTriangle(A, M, B);
            // The mirror of the last row on the left: with A.z = 105 and B.z = 95, both new points
            // lie at 90.
            if (row == 0) {
                AddTriangle(B, M, At(M.x, M.z - 10));
                AddTriangle(B, At(M.x, M.z - 10), At(B.x, B.z - (A.z - B.z) / 2));
            }
        }
    }
}

// The collider link and the material are not stored; Awake and RefreshMaterial supply them again.
void HexTerrainChunk::Visit(engine::FieldVisitor& v) {
    v.Field("grids", grids);
    v.Field("hexMesh", hexMesh);
    v.Field("bound", bound);
    v.Field("affectMeshs", affectMeshs);
    v.Field("hexTerrain", hexTerrain);
    v.Field("x", x);
    v.Field("z", z);
    v.Field("chunkCountX", chunkCountX);
    v.Field("chunkCountZ", chunkCountZ);
}

} // namespace Ostrel
