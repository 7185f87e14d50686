#pragma once
// A placed mountain model: the cells it covers, its footprint size (0 once it lost a cell, so any
// fitting footprint over the rest replaces it), its own material and its map. Cells join and leave
// it through HexGrid::setMountainModel; the last cell to leave destroys it.
#include <cstdint>
#include <memory>

#include "engine/assets/Material.h"
#include "hexmap/HexMap.h"
#include "hexmap/MountainModelBase.h"
#include "terrain/HashSetGrid.h"

namespace Ostrel {

class MountainModel : public MountainModelBase {
public:
    HashSetGrid grids;
    int32_t count = 0;
    std::shared_ptr<engine::Material> terrainMaterial;
    engine::Ref<HexMap> map;

    void Init(HexMap* m);
    void AddGrid(HexGrid* grid) override;
    void RemoveGrid(HexGrid* grid) override;
    // Leaves the map's set and destroys the model's object at once.
    void Destroy();
    void Refresh() { setEnabled(true); }
    // Gives the model its own copy of "HexTerrain2" on first need, then the map's material values
    // with the catalogue's mountain texture.
    void RefreshMaterial();

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
