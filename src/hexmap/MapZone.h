#pragma once
// A named set of cells of the scenario (read by the game rules in the scripts).
#include "hexmap/MapCells.h"

class MapZone : public MapCells {};
