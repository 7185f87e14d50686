#pragma once
// A stored set of cell coordinates (a mountain model's footprint).
#include "common/SerializableHashSet.h"
#include "hexmap/HexCoord.h"

namespace Ostrel {

class HashSetCoord : public SerializableHashSet<HexCoord> {};

} // namespace Ostrel
