// The cliff pieces around a cell, their records in the map and the chunks, and the normal weld
// along their seams; and the mountain models.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/Instantiate.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "terrain/CliffConfig.h"
#include "terrain/EdgeHelpers.h"
#include "terrain/HexTerrainChunk.h"
#include "terrain/MountainConfig.h"
#include "terrain/MountainModel.h"
#include "terrain/TerrainAssets.h"
#include "terrain/TerrainHexMap.h"

namespace Ostrel {

namespace {

// Accepts a null cell, so two-step lookups such as Nb(Nb(H, E), E) give null past the map edge
// instead of failing.
HexGrid* Nb(const HexGrid* g, HexDir d) {
    return g ? g->GetNeighbor(d) : nullptr;
}

// A template instance under `parent`, keeping its local values, named after the template.
engine::SceneObject* Place(const engine::ObjectTemplate& tpl, engine::Transform* parent, engine::Vec3 euler,
                           engine::Vec3 pos) {
    engine::SceneObject* o = engine::Instantiate(tpl, parent);
    if (!o) {
        return nullptr;
    }
    o->setName(tpl.name());
    // These two overwrite what the template brought along; its scale stays. The caller's values
    // have to be final here, because CopyWithMapUV derives coordinates from the placed transform.
    o->transform()->setRotation(engine::Quat::Euler(euler));
    o->transform()->setPosition(pos);
    return o;
}

// A private copy of the mesh with its third texture channel at the map-wide coordinates of the
// vertices' world positions.
std::shared_ptr<engine::Mesh> CopyWithMapUV(const engine::Mesh& src, const engine::Transform& t,
                                            const TerrainHexMap& map) {
    // Instances of one template can share a mesh yet stand in different places, so each needs its
    // own copy to hold its own map coordinates.
    auto copy = src.Clone();
    std::vector<engine::Vec2> uv(copy->vertices().size());
    for (size_t i = 0; i < uv.size(); ++i) {
        uv[i] = map.ToUV(t.TransformPoint(copy->vertices()[i]));
    }
    copy->SetUVs(2, std::move(uv));
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Piece records

void TerrainHexMap::IndexAffect(const HexCoord& key, HexTerrainChunk* chunk) {
    // Nothing is recorded before the index exists, because the first RemoveAffectEverywhere scans
    // the affectMeshs of the chunks anyway. After that, a record not reported here would be missed
    // on removal.
    if (!affectIndexBuilt_) {
        return;
    }
    auto& list = affectIndex_[key];
    // One piece can be reported for the same chunk more than once, for example through the chunk
    // set and again through a corner's cell, so the chunk is listed once.
    if (std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == chunk; })) {
        list.emplace_back(chunk);
    }
}

// Drops a piece's records from the chunks that hold it. The first call pays for a scan over all
// chunks to build the index; later calls go straight to the key's list.
void TerrainHexMap::RemoveAffectEverywhere(const HexCoord& key) {
    if (!affectIndexBuilt_) {
        affectIndex_.clear();
        // Must be set before the loop, since IndexAffect returns at once while the flag is false
        // and the index would stay empty.
        affectIndexBuilt_ = true;
        for (const auto& ref : chunks2) {
            if (auto* c = dynamic_cast<HexTerrainChunk*>(ref.get())) {
                for (const auto& [k, mf] : c->affectMeshs) {
                    IndexAffect(k, c);
                }
            }
        }
    }
    auto it = affectIndex_.find(key);
    if (it == affectIndex_.end()) {
        return;
    }
    for (const auto& ref : it->second) {
        if (HexTerrainChunk* c = ref.get()) {
            c->RemoveAffectMesh(key);
        }
    }
    affectIndex_.erase(it);
}

void TerrainHexMap::AddAffectMesh(const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters,
                                  const HexCoord& c, engine::MeshFilter* meshf) {
    for (const auto& ref : chunkFilters) {
        if (auto* chunk = dynamic_cast<HexTerrainChunk*>(ref.get())) {
            chunk->AddAffectMesh(c, meshf);
        }
    }
}

// Adds the existing pieces on the six keys around coord, but not coord's own piece, so that
// untouched neighbours take part in the weld. A key already in the set is skipped.
void TerrainHexMap::AddNeighborMesh(WeldSet& meshs, const HexCoord& coord) {
    if (!cliffMeshs) {
        return;
    }
    for (int d = 0; d < 6; ++d) {
        const HexCoord k = coord.GetCoord(static_cast<HexDir>(d));
        std::shared_ptr<RenderHexMesh> piece;
        if (!cliffMeshs->TryGetValue(k, piece) || !piece || !piece->meshFilter) {
            continue;
        }
        if (std::none_of(meshs.begin(), meshs.end(), [&](const auto& e) { return e.first == k; })) {
            meshs.emplace_back(k, piece->meshFilter);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rebuild around a cell

void TerrainHexMap::CreateRenderGrid(HexGrid* grid, const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters) {
    if (!grid) {
        return;
    }
    // Checked before anything is removed, so a map without a table keeps its present pieces.
    CliffConfig* table = cliffTable();
    if (!table) {
        engine::Log::Error("HexMap.CreateRenderGrid: no cliff table is loaded; the pieces stay as they are");
        return;
    }
    if (!cliffMeshs) {
        cliffMeshs = std::make_shared<DictionaryCliffMesh>();
    }
    const int x = grid->coord().x();
    const int z = grid->coord().z();
    HexGrid* H = grid;
    const auto nw = Nb(H, HexDir::NW), ne = Nb(H, HexDir::NE), e = Nb(H, HexDir::E), w = Nb(H, HexDir::W),
               se = Nb(H, HexDir::SE), sw = Nb(H, HexDir::SW);
    // One corner where a cliff piece can stand. The first three cells meet at the corner and the
    // last three lie one step further out; this order is the argument order of GetPrefab.
    struct Vertex {
        HexCoord key;
        const HexGrid* cells[6]; // NW, NE, S, N, SE, SW
        engine::Vec3 offset;
    };
    // A change to this cell can alter six pieces: three on its own corners, and three further out
    // where it is one of the outer cells. Key and offset must move together: one step in x adds 2
    // * ir, and one step in z adds ir and 15. So (x, z) lies at (-ir, -5), (x, z + 1) at (0, 10)
    // and (x + 1, z + 1) at (2 * ir, 10).
    const Vertex vertices[6] = {
        {HexCoord(x, z + 1), {nw, ne, H, GetGrid(HexCoord(x - 1, z + 2)), e, w}, {0.0f, 0.0f, 10.0f}},
        {HexCoord(x, z), {w, H, sw, nw, se, GetGrid(HexCoord(x - 1, z - 1))}, {-HexConfig::ir, 0.0f, -5.0f}},
        {HexCoord(x + 1, z), {H, e, se, ne, GetGrid(HexCoord(x + 2, z - 1)), sw}, {HexConfig::ir, 0.0f, -5.0f}},
        {HexCoord(x + 1, z - 1),
         {sw, se, GetGrid(HexCoord(x + 1, z - 2)), H, Nb(se, HexDir::SE), Nb(sw, HexDir::SW)},
         {0.0f, 0.0f, -20.0f}},
        {HexCoord(x + 1, z + 1),
         {ne, Nb(ne, HexDir::E), e, Nb(ne, HexDir::NE), Nb(e, HexDir::E), H},
         {2.0f * HexConfig::ir, 0.0f, 10.0f}},
        {HexCoord(x - 1, z + 1),
         {Nb(nw, HexDir::W), nw, w, Nb(nw, HexDir::NW), H, Nb(w, HexDir::W)},
         {-2.0f * HexConfig::ir, 0.0f, 10.0f}},
    };
    const CliffTransitionInfo* entries[6];
    for (int i = 0; i < 6; ++i) {
        const auto& c = vertices[i].cells;
        // Cells beyond the map go in as null. A null entry means the corner gets no piece, and
        // CreateCliffMode passes that on as a null result.
        entries[i] = table->GetPrefab(c[0], c[1], c[2], c[3], c[4], c[5]);
    }

    // The old pieces go first, including those on corners that get no new one. CreateCliffMode
    // only replaces the record under a key, so an old object still standing there would stay in
    // the scene with nothing pointing to it.
    for (const Vertex& v : vertices) {
        std::shared_ptr<RenderHexMesh> old;
        if (cliffMeshs->TryGetValue(v.key, old)) {
            if (old && old->gameObject) {
                engine::Engine::DestroyImmediate(old->gameObject.get());
            }
            // Has to reach beyond chunkFilters, because pieces are also recorded with the chunks
            // of their inner cells, which may lie outside that set.
            RemoveAffectEverywhere(v.key);
            cliffMeshs->Remove(v.key);
            // The stored form of a loaded (or saved) map still lists the pieces it held then, and
            // would keep each removed piece's mesh alive; it is made anew before every save.
            cliffMeshs->_keys.clear();
            cliffMeshs->_values.clear();
        }
    }

    WeldSet weld;
    engine::Vec3 centre = H->coord().WorldCoord();
    // Pieces stand at the common land height, whatever height the cell's own coordinate gives.
    centre.y = HexConfig::landHeight;
    for (int i = 0; i < 6; ++i) {
        const Vertex& v = vertices[i];
        engine::MeshFilter* mf = CreateCliffMode(v.key, entries[i], centre + v.offset);
        if (!mf) {
            continue;
        }
        AddAffectMesh(chunkFilters, v.key, mf);
        // The chunks of the vertex's inner cells, which the rebuilt set need not hold.
        for (int k = 0; k < 3; ++k) {
            if (const HexGrid* cell = v.cells[k]) {
                if (auto* chunk = dynamic_cast<HexTerrainChunk*>(cell->chunk2.get())) {
                    chunk->AddAffectMesh(v.key, mf);
                }
            }
        }
        if (std::none_of(weld.begin(), weld.end(), [&](const auto& p) { return p.first == v.key; })) {
            weld.emplace_back(v.key, mf);
        }
        // Corners later in this loop have no piece yet and are not found here; they join the weld
        // on their own turn.
        AddNeighborMesh(weld, v.key);
    }
    // Comes after all six corners so that the new pieces are welded to each other too. It also
    // runs when no piece was made, because the chunk meshes still have seams with their recorded
    // pieces.
    FixMeshNormal(weld, chunkFilters);
}

// Builds one piece and records it under coord. Null means there is nothing to weld: no entry, no
// template, or no mesh filter on the first child. In that last case the object still exists and is
// recorded, so a later rebuild can remove it.
engine::MeshFilter* TerrainHexMap::CreateCliffMode(const HexCoord& coord, const CliffTransitionInfo* cliffInfo,
                                                   engine::Vec3 pos) {
    if (!cliffInfo) {
        return nullptr;
    }
    engine::Log::Info("cliffInfo.prefab:" + cliffInfo->prefab);
    const auto tpl = TerrainAssets::Template(cliffInfo->prefab);
    if (!tpl) {
        engine::Log::Error("cliff piece template not found: " + cliffInfo->prefab);
        return nullptr;
    }
    engine::SceneObject* o = Place(*tpl, hexTerrainChunks.get(), cliffInfo->rotation, pos);
    if (!o) {
        engine::Log::Error("cliff piece template holds no object: " + cliffInfo->prefab);
        return nullptr;
    }
    auto record = std::make_shared<RenderHexMesh>();
    record->gameObject = o;
    engine::MeshFilter* mf = o->childCount() > 0 ? o->child(0)->GetComponent<engine::MeshFilter>() : nullptr;
    record->meshFilter = mf;
    if (auto* r = o->GetComponentInChildren<engine::MeshRenderer>(true)) {
        if (const auto shared = r->sharedMaterial()) {
            // The clone keeps UpdateMaterial from writing this map's textures and keywords into
            // the material that other instances of the template use.
            auto own = shared->Clone();
            r->setSharedMaterial(own);
            UpdateMaterial(own);
        }
    } else {
        engine::Log::Error("cliff piece has no renderer: " + cliffInfo->prefab);
    }
    if (!cliffMeshs) {
        cliffMeshs = std::make_shared<DictionaryCliffMesh>();
    }
    cliffMeshs->Set(coord, record);
    return mf;
}

// ---------------------------------------------------------------------------------------------
// Normal weld

void TerrainHexMap::FixMeshNormal(WeldSet& meshs, const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters) {
    std::vector<VertexInfo> list;
    // Working copies of the normals, one list per mesh filter. They are changed during grouping
    // and written to the meshes only at the end; having an entry also marks a filter as collected.
    std::unordered_map<engine::MeshFilter*, std::vector<engine::Vec3>> normals;

    const auto collect = [&](engine::MeshFilter* mf, const engine::Mesh& mesh) {
        const engine::Transform* t = mf->transform();
        const auto& verts = mesh.vertices();
        const auto& ns = mesh.normals();
        std::unordered_set<int> seen;
        // Seams run along open edges, so only boundary vertices are gathered and inner vertices
        // keep their normals.
        for (const EdgeHelpers::Edge& e : EdgeHelpers::FindBoundary(EdgeHelpers::GetEdges(mesh.triangles()))) {
            for (int32_t idx : {e.v1, e.v2}) {
                // Neighbouring boundary edges share a vertex, and without the seen set it would
                // count twice in the average. Indices outside the vertex array are dropped.
                if (idx < 0 || static_cast<size_t>(idx) >= verts.size() || !seen.insert(idx).second) {
                    continue;
                }
                VertexInfo vi;
                vi.meshf = mf;
                vi.vindex = idx;
                vi.pos = t->TransformPoint(verts[static_cast<size_t>(idx)]);
                // Meshes are rotated differently, so normals are comparable only in world space. A
                // vertex without a normal contributes a zero vector and leaves the sum unchanged.
                vi.normal = static_cast<size_t>(idx) < ns.size() ? t->TransformVector(ns[static_cast<size_t>(idx)])
                                                                 : engine::Vec3();
                list.push_back(vi);
            }
        }
    };

    std::vector<std::pair<engine::MeshFilter*, std::shared_ptr<engine::Mesh>>> chunkMeshes;
    for (const auto& ref : chunkFilters) {
        auto* chunk = dynamic_cast<HexTerrainChunk*>(ref.get());
        auto* mf = chunk ? chunk->GetComponent<engine::MeshFilter>() : nullptr;
        if (!mf || !chunk->hexMesh) {
            continue;
        }
        normals[mf] = chunk->hexMesh->normals();
        collect(mf, *chunk->hexMesh);
        chunkMeshes.emplace_back(mf, chunk->hexMesh);
        for (const auto& recorded : chunk->affectMeshs) {
            // A recorded piece whose mesh component is gone has nothing to weld.
            if (!recorded.second) {
                continue;
            }
            const HexCoord& key = recorded.first;
            // Has to happen before the piece loop below, which walks meshs and so picks up the
            // pieces added here.
            if (std::none_of(meshs.begin(), meshs.end(), [&](const auto& p) { return p.first == key; })) {
                meshs.emplace_back(key, recorded.second);
            }
        }
    }

    std::vector<std::pair<engine::MeshFilter*, std::shared_ptr<engine::Mesh>>> pieceMeshes;
    for (const auto& [key, ref] : meshs) {
        engine::MeshFilter* mf = ref.get();
        // The count test skips a filter that was already collected, so its vertices are not
        // entered twice.
        if (!mf || !mf->sharedMesh() || normals.count(mf)) {
            continue;
        }
        // The weld works on a private copy, since writing normals into a mesh shared by several
        // pieces would change them all.
        auto copy = CopyWithMapUV(*mf->sharedMesh(), *mf->transform(), *this);
        std::shared_ptr<RenderHexMesh> piece;
        if (cliffMeshs && cliffMeshs->TryGetValue(key, piece) && piece) {
            piece->mesh = copy;
        }
        normals[mf] = copy->normals();
        collect(mf, *copy);
        pieceMeshes.emplace_back(mf, copy);
    }

    // Each pass takes the last vertex and pulls out those within the 0.5 tolerance of it, so the
    // list shrinks every time and the loop ends. A single vertex left over has no partner.
    while (list.size() >= 2) {
        const VertexInfo a = list.back();
        list.pop_back();
        std::vector<VertexInfo> group{a};
        std::vector<VertexInfo> rest;
        rest.reserve(list.size());
        // Closeness is measured to a alone and does not chain. With a at 0 and others at 0.4 and
        // 0.8 along one axis, 0.4 joins the group and 0.8 waits for a later pass.
        for (const VertexInfo& v : list) {
            (AlmostEqual(v.pos, a.pos, 0.5f) ? group : rest).push_back(v);
        }
        list.swap(rest);
        if (group.size() < 2) {
            continue;
        }
        engine::Vec3 sum;
        for (const VertexInfo& v : group) {
            sum += v.normal;
        }
        // Normals (0, 1, 0) and (1, 0, 0) sum to (1, 1, 0), which becomes about (0.71, 0.71, 0)
        // for the whole group.
        const engine::Vec3 n = sum.Normalized();
        for (const VertexInfo& v : group) {
            engine::MeshFilter* mf = v.meshf.get();
            auto it = mf ? normals.find(mf) : normals.end();
            if (it != normals.end() && static_cast<size_t>(v.vindex) < it->second.size()) {
                // The shared world normal goes back into each mesh's own space, so differently
                // rotated pieces shade alike at the seam.
                it->second[static_cast<size_t>(v.vindex)] = mf->transform()->InverseTransformVector(n);
            }
        }
    }

    for (auto& [mf, mesh] : pieceMeshes) {
        // Pieces were welded on copies, so the filter must be given the new mesh. Chunk meshes are
        // changed in place below and need no such step.
        mesh->SetNormals(normals[mf]);
        mf->setMesh(mesh);
    }
    for (auto& [mf, mesh] : chunkMeshes) {
        mesh->SetNormals(normals[mf]);
    }
}

// ---------------------------------------------------------------------------------------------
// Mountain models

void TerrainHexMap::CreateMountainModel(HexGrid* grid) {
    if (!grid) {
        return;
    }
    MountainConfig* table = mountainTable();
    if (!table) {
        engine::Log::Error("HexMap.CreateMountainModel: no mountain table is loaded");
        return;
    }
    // A missing neighbour or a cell without a tile counts as no mountain, which also keeps null
    // out of add.
    const auto isMountain = [](const HexGrid* g) {
        const auto t = g ? g->tile() : nullptr;
        return t && t->isMountain();
    };
    const size_t limit = static_cast<size_t>(std::max(0, table->maxCount));
    std::vector<HexGrid*> group{grid};
    std::unordered_set<HexGrid*> inGroup{grid};
    // The starting cell counts as visited because the first loop below already walks its
    // neighbours.
    std::unordered_set<HexGrid*> visited{grid};
    std::deque<HexGrid*> queue;
    const auto add = [&](HexGrid* n) {
        // A cell reached from several sides enters the group once but may be queued again; the
        // visited test drops the repeats.
        if (inGroup.insert(n).second) {
            group.push_back(n);
        }
        queue.push_back(n);
        // True once the group exceeds the limit, which stops both loops. With a maxCount of 3 the
        // search ends when the fourth cell joins, so a large range is not walked to its end.
        return group.size() > limit;
    };
    bool passed = false;
    for (int d = 0; d < 6 && !passed; ++d) {
        HexGrid* n = grid->GetNeighbor(static_cast<HexDir>(d));
        if (isMountain(n)) {
            passed = add(n);
        }
    }
    while (!queue.empty() && !passed) {
        HexGrid* c = queue.front();
        queue.pop_front();
        if (visited.count(c)) {
            continue;
        }
        for (int d = 0; d < 6 && !passed; ++d) {
            HexGrid* n = c->GetNeighbor(static_cast<HexDir>(d));
            if (isMountain(n)) {
                passed = add(n);
            }
        }
        visited.insert(c);
    }

    const MountainInfo* entry = table->GetPrefab(group, grid->coord());
    engine::Log::Info("baseCoord:" + grid->coord().ToString());
    if (!entry) {
        return;
    }
    engine::Log::Info("mountain.prefab:" + entry->prefab);
    const auto tpl = TerrainAssets::Template(entry->prefab);
    if (!tpl) {
        engine::Log::Error("mountain model template not found: " + entry->prefab);
        return;
    }
    engine::Vec3 pos = grid->coord().WorldCoord();
    pos.y = HexConfig::landHeight;
    engine::SceneObject* o = Place(*tpl, hexTerrainChunks.get(), entry->rotation, pos);
    if (!o) {
        engine::Log::Error("mountain model template holds no object: " + entry->prefab);
        return;
    }
    auto* model = o->AddComponent<MountainModel>();
    model->Init(this);
    model->count = entry->count;
    // The filter is looked up on the model's root object here, while cliff pieces carry it on
    // their first child. The copy is made after placing, because its coordinates come from world
    // positions.
    if (auto* mf = o->GetComponent<engine::MeshFilter>(); mf && mf->sharedMesh()) {
        mf->setMesh(CopyWithMapUV(*mf->sharedMesh(), *o->transform(), *this));
    }
    for (HexGrid* g : group) {
        g->setMountainModel(model);
    }
    AddMountain(model);
}

} // namespace Ostrel
