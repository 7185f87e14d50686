#pragma once
// The six neighbour directions of a pointy-top cell, clockwise from north-east. Values outside 0 to 5
// reach us from scripts and are handled by each operation.
#include <cstdint>

namespace Ostrel {

enum class HexDir : int32_t { NE = 0, E = 1, SE = 2, SW = 3, W = 4, NW = 5, COUNT = 6 };

} // namespace Ostrel
