#pragma once
// Which cell edge a point of a coast outline lies on, and towards which neighbour it bends.
#include "engine/serial/FieldVisitor.h"
#include "hexmap/HexDir.h"

namespace Ostrel {

class CoastEdgeType {
public:
    bool isEdge = false;
    HexDir direction = HexDir::NE;
    HexDir diffDirection = HexDir::E;

    CoastEdgeType() = default;
    CoastEdgeType(bool edge, HexDir dir, HexDir diff) : isEdge(edge), direction(dir), diffDirection(diff) {}

    // A point on no edge.
    static CoastEdgeType none() { return CoastEdgeType(false, HexDir::NE, HexDir::E); }

    bool operator==(const CoastEdgeType& o) const {
        return isEdge == o.isEdge && direction == o.direction && diffDirection == o.diffDirection;
    }

    void Visit(engine::FieldVisitor& v) {
        v.Field("isEdge", isEdge);
        v.Field("direction", direction);
        v.Field("diffDirection", diffDirection);
    }
};

} // namespace Ostrel
