#pragma once
// One entry of the mountain model table: the model template, its turn, its footprint name and size,
// and the covered cells relative to the base cell (0, 0).
#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"
#include "terrain/HashSetCoord.h"

namespace Ostrel {

class MountainInfo {
public:
    std::string prefab;
    engine::Vec3 rotation;
    std::string name;
    int32_t count = 0;
    HashSetCoord coords;

    void Visit(engine::FieldVisitor& v) {
        v.Field("prefab", prefab);
        v.Field("rotation", rotation);
        v.Field("name", name);
        v.Field("count", count);
        v.Field("coords", coords);
    }
};

} // namespace Ostrel
