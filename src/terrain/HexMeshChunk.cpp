/*
 * Builds one overlay mesh for a group of cells and lets their colours be changed afterwards. Init
 * supplies the mesh, Process stores the cells, and Update first creates a HexMesh per cell and
 * from the next frame on rebuilds the buffers. During a rebuild the chunk passes itself to each
 * HexMesh, and the Add methods collect the geometry. Vertices, colours and texture coordinates are
 * parallel arrays, so every triangle must add three entries to each.
 */
#include "terrain/HexMeshChunk.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "terrain/HexMesh.h"
#include "terrain/TerrainAssets.h"

namespace Ostrel {

// Takes the mesh from the filter, so a chunk that already has one can be recoloured without Init.
void HexMeshChunk::Awake() {
    if (auto* f = GetComponent<engine::MeshFilter>()) {
        mesh = f->sharedMesh();
    }
}

void HexMeshChunk::Init(HexMap* m) {
    engine::SceneObject* o = sceneObject();
    o->setName("HexMeshChunk");
    auto* f = GetComponent<engine::MeshFilter>();
    if (!f) {
        f = o->AddComponent<engine::MeshFilter>();
    }
    auto* r = GetComponent<engine::MeshRenderer>();
    if (!r) {
        r = o->AddComponent<engine::MeshRenderer>();
    }
    // An existing material is kept; otherwise the chunk gets its own copy.
    if (!r->sharedMaterial()) {
        r->setSharedMaterial(TerrainAssets::CopyMaterial("HexGridOverlay"));
    }
    mesh = std::make_shared<engine::Mesh>();
    f->setMesh(mesh);
    map = m;
    if (m && m->hexMeshLayer) {
        transform()->SetParent(m->hexMeshLayer.get(), false);
    }
}

// Only stores the cells and restarts the sequence; the work is done in Update.
void HexMeshChunk::Process(std::vector<engine::Ref<HexGrid>> grids) {
    processGrids = std::move(grids);
    step = 1;
}

// Step 1 creates the hexagons, step 4 rebuilds on every later call, and other values do nothing.
// An exception is logged and leaves step as it was, so the same stage is tried again on the next
// call.
void HexMeshChunk::Update() {
    try {
        if (step == 1) {
            for (const auto& g : processGrids) {
                if (g) {
                    CreateHexMesh(g.get());
                }
            }
            step = 4;
        } else if (step == 4) {
            Rebuild();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error: ") + e.what() + "\n");
    }
}

void HexMeshChunk::Rebuild() {
    if (!mesh) {
        throw std::runtime_error("HexMeshChunk: no mesh to rebuild");
    }
    mesh->Clear();
    vertices.clear();
    colors.clear();
    triangles.clear();
    uvs.clear();
    meshColors.clear();
    for (const auto& g : processGrids) {
        if (g) {
            Triangulate(g.get());
        }
    }
    // Has to precede SetTriangles, because 16-bit indices cannot address this many vertices.
    if (vertices.size() > static_cast<size_t>(engine::Mesh::kMaxVertices16)) {
        mesh->SetIndexFormat(engine::IndexFormat::UInt32);
    }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    // colors is the list being collected, meshColors the copy that later tinting edits. Copying
    // here discards the tints made since the last rebuild.
    meshColors = colors;
    mesh->SetColors(meshColors);
    mesh->SetUVs(0, uvs);
    mesh->RecalculateNormals();
}

void HexMeshChunk::CreateHexMesh(HexGrid* grid) {
    engine::Vec3 centre = grid->coord().WorldCoord();
    centre.y = static_cast<float>(grid->elevation()) * HexConfig::elevationStep + HexConfig::landHeight;
    const auto corner = [&](HexCorner c) { return centre + HexConfig::GetCorner(static_cast<int>(c)); };
    if (!grid->editInfo) {
        grid->editInfo = std::make_shared<HexGridEditInfo>(grid);
    }
    // Creating a cell's hexagon again, after a new Process or a failed step 1, must not leave the
    // old one beside it.
    if (engine::Behaviour* old = grid->editInfo->mesh.get()) {
        engine::Engine::DestroyImmediate(old->sceneObject());
    }
    engine::SceneObject* o = engine::SceneObject::Create("HexMesh");
    o->transform()->SetParent(grid->transform(), false);
    o->setHideFlags(engine::HideFlags::HideInHierarchy);
    auto* hm = o->AddComponent<HexMesh>();
    hm->Init(centre, corner(HexCorner::SW), corner(HexCorner::NW), corner(HexCorner::N), corner(HexCorner::NE),
             corner(HexCorner::SE), corner(HexCorner::S));
    // Triangulate and ChangeColor find the hexagon through this reference.
    grid->editInfo->mesh = hm;
}

void HexMeshChunk::Triangulate(HexGrid* grid) {
    // Cells without edit info, or whose stored component is not a HexMesh, add no geometry.
    auto* hm = grid->editInfo ? dynamic_cast<HexMesh*>(grid->editInfo->mesh.get()) : nullptr;
    if (hm) {
        hm->Triangulate(*this);
    }
}

// Vertices are stored as a, b, c but indexed as a, c, b, which reverses the winding: after six
// vertices the indices are 6, 8, 7. AddUV keeps the order a, b, c to match the vertices. No vertex
// is shared, so one triangle can be tinted without bleeding into the next.
void HexMeshChunk::AddTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c) {
    const int n = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.push_back(n);
    triangles.push_back(n + 2);
    triangles.push_back(n + 1);
}

void HexMeshChunk::AddUV(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
    uvs.push_back(a);
    uvs.push_back(b);
    uvs.push_back(c);
}

void HexMeshChunk::AddTriangleColor(engine::Color color) {
    // The caller's alpha is dropped: a new triangle starts at 0, the value ChangeFog writes for
    // false.
    color.a = 0.0f;
    colors.push_back(color);
    colors.push_back(color);
    colors.push_back(color);
}

void HexMeshChunk::ChangeColor(HexGrid* grid, engine::Color color) {
    auto* hm = grid && grid->editInfo ? dynamic_cast<HexMesh*>(grid->editInfo->mesh.get()) : nullptr;
    if (hm) {
        hm->ChangeColor(*this, color);
    }
}

// With 18 colours, 15 is the last valid start, since 15 + 2 = 17. Adding in size_t avoids int
// overflow for a very large index.
bool HexMeshChunk::TripleInside(int colorIndex) const {
    return colorIndex >= 0 && static_cast<size_t>(colorIndex) + 2 < meshColors.size();
}

// Replaces alpha along with the colour, whereas ChangeFog touches alpha alone. Either call sends
// the whole colour array to the mesh, not just the triple.
void HexMeshChunk::ChangeColor(int colorIndex, engine::Color c) {
    if (!TripleInside(colorIndex) || !mesh) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        meshColors[static_cast<size_t>(colorIndex + i)] = c;
    }
    mesh->SetColors(meshColors);
}

void HexMeshChunk::ChangeFog(int colorIndex, bool value) {
    if (!TripleInside(colorIndex)) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        meshColors[static_cast<size_t>(colorIndex + i)].a = value ? 1.0f : 0.0f;
    }
    if (mesh) {
        mesh->SetColors(meshColors);
    }
}

// The geometry lists are left out, as Rebuild fills them from the cells.
void HexMeshChunk::Visit(engine::FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("meshColors", meshColors);
    v.Field("map", map);
}

} // namespace Ostrel
