#pragma once
// A terrain chunk's record of the cliff pieces whose seams touch it: piece key -> the piece's mesh
// filter.
#include "common/SerializableDictionary.h"
#include "engine/render/MeshFilter.h"
#include "hexmap/HexCoord.h"

namespace Ostrel {

class DictionaryAffectMesh : public SerializableDictionary<HexCoord, engine::Ref<engine::MeshFilter>> {};

} // namespace Ostrel
