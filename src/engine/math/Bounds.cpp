/*
 * Grows boxes from a zero-size seed through Encapsulate, and clips a ray against the box axis by
 * axis, narrowing one interval, tNear to tFar. A miss sets distance to 0, as does a hit from
 * inside, so only the return value tells them apart.
 */
#include "engine/math/Bounds.h"

#include <cmath>

#include "engine/math/Mat4.h"

namespace engine {

Bounds Bounds::OfPoints(const std::vector<Vec3>& points) {
    if (points.empty()) {
        return Bounds();
    }
    // Seeding with a real point keeps the origin from being pulled into the box.
    Bounds b(points[0], Vec3{});
    for (const Vec3& p : points) {
        b.Encapsulate(p);
    }
    return b;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    Bounds b(m.MultiplyPoint3x4(center - extents), Vec3{});
    for (int i = 1; i < 8; ++i) {
        // Bits of i pick the signs: 5 gives +x, -y, +z. Corner 0, all minus, is the seed.
        const Vec3 corner(center.x + ((i & 1) ? extents.x : -extents.x), center.y + ((i & 2) ? extents.y : -extents.y),
                          center.z + ((i & 4) ? extents.z : -extents.z));
        b.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return b;
}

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
        // A negative d reaches the hi face first.
        if (t0 > t1) {
            const float t = t0;
            t0 = t1;
            t1 = t;
        }
        tNear = Maths::Max(tNear, t0);
        tFar = Maths::Min(tFar, t1);
        // The slabs share no stretch of the ray, or the box lies wholly behind the origin.
        if (tNear > tFar || tFar < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // From inside, tNear is negative: faces at -1 and 1 seen from 0 give -1, raised to 0.
    distance = Maths::Max(tNear, 0.0f);
    return true;
}

} // namespace engine
