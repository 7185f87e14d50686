#pragma once
// Axis-aligned box given by its centre and its half size (extents). Containment and intersection
// include the faces.
#include <cstddef>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Mat4;

struct Bounds {
    Vec3 center;
    Vec3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    // The smallest box holding the points; a zero box at the origin when there are none.
    static Bounds OfPoints(const std::vector<Vec3>& points);
    // The smallest box holding this box's eight corners mapped by m (an affine matrix).
    Bounds Transformed(const Mat4& m) const;

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }
    constexpr void SetSize(Vec3 size) { extents = size * 0.5f; }
    constexpr void SetMinMax(Vec3 min, Vec3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    constexpr void SetMin(Vec3 v) { SetMinMax(v, max()); }
    constexpr void SetMax(Vec3 v) { SetMinMax(min(), v); }

    // Grows to include the point / the other box.
    constexpr void Encapsulate(Vec3 point) { SetMinMax(Vec3::Min(min(), point), Vec3::Max(max(), point)); }
    constexpr void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the size (not the extents) by amount on every axis.
    constexpr void Expand(float amount) { extents += Vec3{amount, amount, amount} * 0.5f; }
    constexpr void Expand(Vec3 amount) { extents += amount * 0.5f; }

    constexpr bool Contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& b) const {
        const Vec3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // distance is how far along the ray it enters the box: 0 when the origin is inside.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float ignored = 0.0f;
        return IntersectRay(ray, ignored);
    }
    // The point of the box nearest to p (p itself when inside).
    constexpr Vec3 ClosestPoint(Vec3 p) const { return Vec3::Min(Vec3::Max(p, min()), max()); }
    constexpr float SqrDistance(Vec3 p) const { return (p - ClosestPoint(p)).sqrMagnitude(); }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

} // namespace engine
