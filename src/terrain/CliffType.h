#pragma once
// The terrain class of one cell as the cliff table sees it.
#include <cstdint>

namespace Ostrel {

enum class CliffType : int32_t { All = 0, Ocean = 1, Plane = 2, Elevation = 3, Elevation2 = 4 };

} // namespace Ostrel
