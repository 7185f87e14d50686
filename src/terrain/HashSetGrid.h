#pragma once
// A stored set of cells (the cells a mountain model covers), by cell identity.
#include "common/SerializableHashSet.h"
#include "hexmap/HexGrid.h"
#include "hexmap/RefIdentity.h"

namespace Ostrel {

class HashSetGrid : public SerializableHashSet<engine::Ref<HexGrid>, RefIdentityHash, RefIdentityEqual> {};

} // namespace Ostrel
