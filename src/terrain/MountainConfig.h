#pragma once
// The mountain model table: every footprint read from a model template name, followed directly by
// its five turned copies, and the largest footprint size. Read at run time to choose the model of a
// group of mountain cells. A stored asset of the bundle "config".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "terrain/MountainInfo.h"

namespace Ostrel {

class HexGrid;

class MountainConfig : public engine::Asset {
public:
    // Where the authoring step finds the model templates, under the asset root.
    static constexpr const char* kFolder = "/RawAssets/Stages/Dibiao/MPrefabs/";

    MountainConfig() : engine::Asset("Ostrel.MountainConfig") {}
    std::string typeName() const override { return "Ostrel.MountainConfig"; }

    std::vector<MountainInfo> mountains;
    int32_t maxCount = 0;

    void InitAll();
    // Rebuilds the table from these names, in this order; malformed names are logged and skipped.
    void InitAll(const std::vector<std::string>& names);
    // The best-fitting entry for the group around `baseCoord`, after removing from the group the
    // cells its footprint leaves out; null (the group unchanged) when none fits.
    const MountainInfo* GetPrefab(std::vector<HexGrid*>& mountainGrids, const HexCoord& baseCoord) const;

    void Visit(engine::FieldVisitor& v) {
        v.Field("mountains", mountains);
        v.Field("maxCount", maxCount);
    }

private:
    bool ParseName(const std::string& name);
};

} // namespace Ostrel
