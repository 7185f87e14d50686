#pragma once
// Half-line in the plane from origin along a unit direction.
#include "engine/math/Vec2.h"

namespace engine {

struct Ray2D {
    Vec2 origin;
    Vec2 direction = Vec2::right();

    Ray2D() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray2D(Vec2 origin_, Vec2 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    void SetDirection(Vec2 d) { direction = d.Normalized(); }
    constexpr Vec2 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
