#pragma once
// Infinite plane: the points p with Dot(normal, p) + distance == 0. The normal has unit length and
// points to the positive side.
#include "engine/math/Maths.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Plane {
    Vec3 normal = Vec3::up();
    float distance = 0.0f;

    Plane() = default;
    Plane(Vec3 inNormal, Vec3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }
    Plane(Vec3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    // Through three points; the normal follows Cross(b - a, c - a).
    Plane(Vec3 a, Vec3 b, Vec3 c) { Set3Points(a, b, c); }

    void SetNormalAndPosition(Vec3 inNormal, Vec3 inPoint) {
        normal = inNormal.Normalized();
        distance = -Vec3::Dot(normal, inPoint);
    }
    void Set3Points(Vec3 a, Vec3 b, Vec3 c) {
        normal = Vec3::Cross(b - a, c - a).Normalized();
        distance = -Vec3::Dot(normal, a);
    }

    // Signed: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    constexpr bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    constexpr bool SameSide(Vec3 a, Vec3 b) const { return GetSide(a) == GetSide(b); }
    constexpr Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
    constexpr void Flip() {
        normal = -normal;
        distance = -distance;
    }
    constexpr Plane flipped() const {
        Plane p = *this;
        p.Flip();
        return p;
    }

    // enter is the distance along the ray to the plane. False when the ray runs parallel to the plane
    // (enter 0) or points away from it (enter negative, the distance behind the origin).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vec3::Dot(ray.direction, normal);
        const float toPlane = -Vec3::Dot(ray.origin, normal) - distance;
        if (Maths::Approximately(along, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = toPlane / along;
        return enter > 0.0f;
    }
};

} // namespace engine
