#pragma once
// Half-line from origin along a unit direction.
#include "engine/math/Vec3.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::forward();

    Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    void SetDirection(Vec3 d) { direction = d.Normalized(); }
    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
