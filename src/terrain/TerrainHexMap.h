#pragma once
// The battle map with its terrain: the map model's members that need the terrain code (splat
// painting, materials, the frame, water quality, cliff pieces and their normal weld, mountain
// models). Registered as "Ostrel.HexMap", so map templates make this one.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hexmap/HexMap.h"

namespace engine {
class MeshFilter;
}

namespace Ostrel {

class CliffConfig;
class CliffTransitionInfo;
class HexTerrainChunk;
class MountainConfig;

class TerrainHexMap : public HexMap {
public:
    // Splat painting.
    void RepainAll() override;
    void RepainTile(HexGrid* grid) override;
    void UpdateTerrainSplat() override;

    // Materials, frame, water quality.
    void UpdateAllMaterial() override;
    void UpdateMaterial(const std::shared_ptr<engine::Material>& m) override;
    void UpdateTheme() override;
    void SetQuality(int quality) override;
    void UpdateFrame(engine::Transform* frame) override;

    // Cliff pieces.
    void CreateRenderGrid(HexGrid* grid, const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters) override;
    engine::MeshFilter* CreateCliffMode(const HexCoord& coord, const CliffTransitionInfo* cliffInfo, engine::Vec3 pos);
    static void AddAffectMesh(const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters, const HexCoord& c,
                              engine::MeshFilter* meshf);
    using WeldSet = std::vector<std::pair<HexCoord, engine::Ref<engine::MeshFilter>>>;
    void AddNeighborMesh(WeldSet& meshs, const HexCoord& coord);
    void FixMeshNormal(WeldSet& meshs, const std::vector<engine::Ref<HexTerrainChunkBase>>& chunkFilters);

    // Mountain models.
    void CreateMountainModel(HexGrid* grid) override;
    engine::Vec2 ToUV(engine::Vec3 v) const;

    // The tables in use (the map's stored-asset slots, typed).
    static CliffConfig* cliffTable();
    static MountainConfig* mountainTable();

private:
    // Piece key -> the chunks whose affectMeshs hold it, so removing a key touches only those.
    void IndexAffect(const HexCoord& key, HexTerrainChunk* chunk);
    void RemoveAffectEverywhere(const HexCoord& key);
    std::unordered_map<HexCoord, std::vector<engine::Ref<HexTerrainChunk>>> affectIndex_;
    bool affectIndexBuilt_ = false;
    friend class HexTerrainChunk;
};

} // namespace Ostrel
