#pragma once
// Turns a polyline into a denser one that bends smoothly through every input point, so movement
// paths drawn on the board do not show the corners of the cells they cross. A component type with
// no data: object templates may carry it, and both operations are static.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace Ostrel {

class LineSmoother : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.LineSmoother"; }

    // Every input point, and between points i and i + 1 that are k = trunc(distance / segmentSize)
    // >= 2 segments apart, the k - 1 curve points at times i + s / k. The curve runs through each
    // coordinate's keys at integer times with smoothed tangents. A segment size that is not a
    // positive finite number, or a count that does not fit 32 bits, adds no curve points.
    static std::vector<engine::Vec3> SmoothLine(const std::vector<engine::Vec3>& inputPoints,
                                                float segmentSize);
    static std::vector<engine::Vec2> SmoothLine(const std::vector<engine::Vec2>& inputPoints,
                                                float segmentSize);
};

} // namespace Ostrel
