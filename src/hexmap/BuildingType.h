#pragma once
// Building sub-kinds (a building record's `subType`).
#include <cstdint>

namespace Ostrel {
enum class BuildingType : int32_t {
    City = 1,
    Village = 2,
    Bridge = 3,
    Pass = 4,
    ArcherTower = 5,
    Fence = 6,
    Material = 7,
    Mine = 8,
};
} // namespace Ostrel
