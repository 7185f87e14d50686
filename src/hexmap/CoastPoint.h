/*
 * Pairs a 2D position with the edge and land-or-coast tags of an outline point. Scaling changes
 * the position and carries both tags over, and Visit hands all the fields to a visitor by name.
 */
#pragma once
// One point of a coast or high-land outline.
#include "engine/math/Math.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/CoastEdgeType.h"
#include "hexmap/CoastPointType.h"

namespace Ostrel {

class CoastPoint {
public:
    engine::Vec2 vector;
    CoastEdgeType edgeType;
    CoastPointType type = CoastPointType::LAND;
    bool isPerturb = false;

    CoastPoint() = default;
    CoastPoint(float x, float y, CoastEdgeType edge, CoastPointType t) : vector(x, y), edgeType(edge), type(t) {}
    CoastPoint(engine::Vec2 v, CoastEdgeType edge, CoastPointType t) : vector(v), edgeType(edge), type(t) {}

    // The product is built by the constructor, which takes no isPerturb, so that flag is false in
    // it.
    friend CoastPoint operator*(const CoastPoint& p, float k) {
        return CoastPoint(p.vector * k, p.edgeType, p.type);
    }
    friend CoastPoint operator*(float k, const CoastPoint& p) { return p * k; }

    void Visit(engine::FieldVisitor& v) {
        v.Field("vector", vector);
        v.Field("edgeType", edgeType);
        v.Field("type", type);
        v.Field("isPerturb", isPerturb);
    }
};

} // namespace Ostrel
