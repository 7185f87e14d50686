#pragma once
// One 4 x 4-cell chunk of the flat ground sheet at the land height. Flat land cells become hexagons
// (a corner pair of triangles is left out where a neighbour needs no ground), border cells add
// fillers that straighten the outline, and chunks on the map's outside add strips, so all chunks
// together cover the map rectangle exactly. Elevated and water cells are left to the cliff pieces,
// mountain models and water planes.
//
// Enabled means "rebuild late in this frame"; the rebuild disables it, so one request rebuilds once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "hexmap/HexDir.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexTerrainChunkBase.h"
#include "terrain/DictionaryAffectMesh.h"
#include "terrain/HexTerrain.h"

namespace Ostrel {

class HexMap;

class HexTerrainChunk : public HexTerrainChunkBase {
public:
    std::vector<engine::Ref<HexGrid>> grids = std::vector<engine::Ref<HexGrid>>(16);
    std::shared_ptr<engine::Mesh> hexMesh;
    engine::Ref<engine::MeshCollider> meshCollider;
    std::shared_ptr<engine::Material> terrainMaterial;
    std::shared_ptr<std::vector<engine::Vec3>> vertices;
    std::shared_ptr<std::vector<engine::Vec2>> uvs;
    std::shared_ptr<std::vector<int>> triangles;
    engine::Rect bound;
    DictionaryAffectMesh affectMeshs;
    // Stored, unlike the rest of the map's links to its terrain, so a loaded chunk still gets its
    // splat material values.
    engine::Ref<HexTerrain> hexTerrain;
    int32_t x = 0;
    int32_t z = 0;
    int32_t chunkCountX = 0;
    int32_t chunkCountZ = 0;

    // N -> [NE, NW], SW -> [W, SW], SE -> [E, SE].
    static const std::vector<std::vector<HexDir>>& corner();

    void Init(int x, int z, int chunkCountX, int chunkCountZ) override;
    // Throws std::out_of_range outside 0 to 15.
    void AddGrid(int index, HexGrid* grid) override;
    void SetHexTerrain(HexTerrainBase* terrain) override;
    void Triangulate() override;
    void Refresh() { setEnabled(true); }
    void RefreshMaterial();
    void AddAffectMesh(const HexCoord& c, engine::MeshFilter* meshf);
    void RemoveAffectMesh(const HexCoord& c);
    DictionaryAffectMesh& GetAffectMeshs() { return affectMeshs; }
    float SampleHeight(engine::Vec3 /*worldPosition*/) const { return 3.0f; }
    void SetHeights(int /*xBase*/, int /*yBase*/, const std::vector<float>& /*heights*/) {}

    // The map of the chunk's first cell.
    HexMap* map() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Visit(engine::FieldVisitor& v);

private:
    void AddQuad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d);
    void AddTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);
    void AddBorderPieces();
    void TriangulateCell(HexGrid* cell);
    void AddFillers(HexGrid* cell, HexDir d, engine::Vec3 a, engine::Vec3 b);
    float uvWidth_ = 1.0f;
    float uvLength_ = 1.0f;
};

} // namespace Ostrel
