#pragma once
// The six corners of a cell, clockwise from north. The edge towards direction d runs from corner d
// to corner d + 1.
#include <cstdint>

namespace Ostrel {

enum class HexCorner : int32_t { N = 0, NE = 1, SE = 2, S = 3, SW = 4, NW = 5 };

} // namespace Ostrel
