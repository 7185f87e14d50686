/*
 * Answers two questions about a closed outline, whether a point is inside and how far it is from
 * the border, by walking the edges including the one from last point to first.
 */
#include "hexmap/Poly.h"

#include <cmath>
#include <limits>

namespace Ostrel {

bool Poly::ContainsPoint(engine::Vec2 p) const {
    const size_t n = polyPoints.size();
    bool inside = false;
    for (size_t i = 0, j = n == 0 ? 0 : n - 1; i < n; j = i++) {
        const engine::Vec2 a = polyPoints[i].vector;
        const engine::Vec2 b = polyPoints[j].vector;
        // The half-open range counts a vertex shared by two edges once and skips horizontal edges,
        // so the division below never meets a zero height.
        const bool spans = (a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y);
        if (spans && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

float Poly::MinDistToPoly(engine::Vec2 p) const {
    float best = std::numeric_limits<float>::max();
    const size_t n = polyPoints.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2 a = polyPoints[i].vector;
        const engine::Vec2 b = polyPoints[(i + 1) % n].vector;
        const engine::Vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        // Coinciding ends give t = 0, which measures the distance to `a` instead of dividing by
        // zero.
        float t = len2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const engine::Vec2 q = a + ab * t;
        const float d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
        if (d < best) {
            best = d;
        }
    }
    return best;
}

} // namespace Ostrel
