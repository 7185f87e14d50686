/*
 * Tests a ray against the box by slabs: each axis narrows the stretch of the ray that lies inside,
 * and the ray misses once that stretch is empty or wholly behind the origin.
 */
#include "engine/math/Bounds.h"

#include <cmath>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    const Vec3 lo = min(), hi = max();
    float tNear = -Maths::Infinity;
    float tFar = Maths::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (std::fabs(d) < 1e-12f) {
            // Parallel to this pair of faces: in the slab or never.
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) {
            const float t = t0;
            t0 = t1;
            t1 = t;
        }
        tNear = Maths::Max(tNear, t0);
        tFar = Maths::Min(tFar, t1);
        if (tNear > tFar || tFar < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // With the origin inside, tNear is negative: a stretch from -2 to 3 gives distance 0.
    distance = Maths::Max(tNear, 0.0f);
    return true;
}

} // namespace engine
