#pragma once
// A closed outline of coast points with the two plane queries the outline tools need.
#include <vector>

#include "engine/serial/FieldVisitor.h"
#include "hexmap/CoastPoint.h"

namespace Ostrel {

class Poly {
public:
    std::vector<CoastPoint> polyPoints;

    Poly() = default;
    explicit Poly(std::vector<CoastPoint> points) : polyPoints(std::move(points)) {}

    // Even-odd crossing test; an edge counts when p.y lies in [lower y, higher y) of its ends.
    bool ContainsPoint(engine::Vec2 p) const;
    // Smallest distance to the closed outline's segments; the largest float for an empty outline.
    float MinDistToPoly(engine::Vec2 p) const;

    void Visit(engine::FieldVisitor& v) { v.Field("polyPoints", polyPoints); }
};

} // namespace Ostrel
