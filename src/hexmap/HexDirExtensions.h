#pragma once
// Direction arithmetic. Plain integer arithmetic on purpose: scripts may pass values outside 0 to 5
// and each operation keeps its own answer for them.
#include "hexmap/HexDir.h"

namespace Ostrel {

class HexDirExtensions {
public:
    static HexDir Opposite(HexDir direction);
    static HexDir Next(HexDir direction);
    static HexDir Previous(HexDir direction);
    // Mirror across the north-south axis; anything that is not a direction gives NE.
    static HexDir MirrorX(HexDir direction);
};

} // namespace Ostrel
