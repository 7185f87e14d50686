#pragma once
// The map component on the root "HexMap" of a loaded map. This is the part of it that its cells
// read (the catalogue and the size) and the scenario lists stored with the map. Loading, look-ups
// and the rendering members join it with the map loading code.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/AIInfo.h"
#include "hexmap/ListRef.h"
#include "hexmap/MapPoint.h"
#include "hexmap/MapPosGroup.h"
#include "hexmap/MapZone.h"
#include "hexmap/TileConfig.h"
#include "hexmap/VictoryOrDefeatTeamCondition.h"

namespace Ostrel {

class HexGrid;
class HexTerrainChunkBase;

class HexMap : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexMap"; }

    std::shared_ptr<TileConfig> tileConfig;
    int32_t width = 0;
    int32_t length = 0;

    // The scenario, filled by the map's author and read by the scripts.
    ListRef<std::shared_ptr<MapZone>> zones = NewList<std::shared_ptr<MapZone>>();
    ListRef<std::shared_ptr<MapPoint>> points = NewList<std::shared_ptr<MapPoint>>();
    ListRef<std::shared_ptr<MapPosGroup>> positions = NewList<std::shared_ptr<MapPosGroup>>();
    ListRef<std::shared_ptr<AIInfo>> aiInfoList = NewList<std::shared_ptr<AIInfo>>();
    ListRef<std::shared_ptr<VictoryOrDefeatTeamCondition>> teamConditionList =
        NewList<std::shared_ptr<VictoryOrDefeatTeamCondition>>();

    // Rebuilds the cliff pieces around a cell whose elevation changed; waits for the cliff code,
    // until then nothing.
    virtual void CreateRenderGrid(HexGrid* /*grid*/,
                                  const std::vector<engine::Ref<HexTerrainChunkBase>>& /*chunks*/) {}

    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
