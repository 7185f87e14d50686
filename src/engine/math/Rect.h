#pragma once
// Axis-aligned 2D rectangle given by its corner (x, y) and its size. Equality is exact.
#include "engine/math/Vec2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vec2 position, Vec2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static constexpr Rect zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 min() const { return {xMin(), yMin()}; }
    constexpr Vec2 max() const { return {xMax(), yMax()}; }

    // Moving one edge keeps the opposite edge where it is.
    constexpr void SetXMin(float v) {
        const float oldMax = xMax();
        x = v;
        width = oldMax - x;
    }
    constexpr void SetYMin(float v) {
        const float oldMax = yMax();
        y = v;
        height = oldMax - y;
    }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }
    constexpr void SetMin(Vec2 v) {
        SetXMin(v.x);
        SetYMin(v.y);
    }
    constexpr void SetMax(Vec2 v) {
        SetXMax(v.x);
        SetYMax(v.y);
    }
    constexpr void SetPosition(Vec2 v) {
        x = v.x;
        y = v.y;
    }
    constexpr void SetSize(Vec2 v) {
        width = v.x;
        height = v.y;
    }
    constexpr void SetCenter(Vec2 v) {
        x = v.x - width * 0.5f;
        y = v.y - height * 0.5f;
    }

    // Inclusive at the minimum edges, exclusive at the maximum ones. With allowInverse, a negative
    // width or height is taken as spanning the other way.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Contains(Vec2 p, bool allowInverse) const {
        return allowInverse ? Ordered().Contains(p) : Contains(p);
    }
    // True when the interiors share some area; touching edges do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    constexpr bool Overlaps(const Rect& o, bool allowInverse) const {
        return allowInverse ? Ordered().Overlaps(o.Ordered()) : Overlaps(o);
    }

    // The point at normalised coordinates (0..1 across the rectangle), and back; both clamp to it.
    Vec2 NormalizedToPoint(Vec2 normalized) const {
        return {Maths::Lerp(x, xMax(), normalized.x), Maths::Lerp(y, yMax(), normalized.y)};
    }
    Vec2 PointToNormalized(Vec2 p) const {
        return {Maths::InverseLerp(x, xMax(), p.x), Maths::InverseLerp(y, yMax(), p.y)};
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

private:
    constexpr Rect Ordered() const {
        Rect r = *this;
        if (r.width < 0.0f) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0.0f) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }
};

} // namespace engine
