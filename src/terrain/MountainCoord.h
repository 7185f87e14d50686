#pragma once
// A cell of a mountain group while a footprint is chosen: its coordinate relative to the base cell.
#include "hexmap/HexCoord.h"

namespace Ostrel {

class HexGrid;

class MountainCoord {
public:
    HexCoord coord;
    HexGrid* grid = nullptr;
};

} // namespace Ostrel
