/*
 * Does exact integer arithmetic on pairs and borrows Vec2 for what needs fractions, such as
 * lengths. Conversion to Vec2 has to be written out, and the way back goes through a named
 * rounding function, so precision is not lost silently. The std::hash specialisation at the end
 * goes with the exact equality, which lets the type serve as a key in unordered containers.
 */
#pragma once
// Two-component integer vector (grid cells, pixel sizes). Equality is exact; hashable.
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Vec2i {
    int x = 0;
    int y = 0;

    constexpr Vec2i() = default;
    constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}

    // Writable access by index; anything but 0 or 1 throws std::out_of_range.
    int& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vec2i index out of range");
        }
    }
    int operator[](int i) const { return const_cast<Vec2i&>(*this)[i]; }

    // Float holds integers exactly only up to 16777216 in size; larger components are rounded.
    explicit constexpr operator Vec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // Squares in float, so it does not share the integer range limit of sqrMagnitude.
    float Magnitude() const { return static_cast<Vec2>(*this).Magnitude(); }
    // The sum must fit in int, as signed overflow is undefined. Components up to 32767 in size are
    // within range; (32768, 32768) already gives 2^31.
    constexpr int sqrMagnitude() const { return x * x + y * y; }

    constexpr Vec2i& operator+=(Vec2i o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2i& operator-=(Vec2i o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2i& operator*=(Vec2i o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    constexpr Vec2i& operator*=(int f) {
        x *= f;
        y *= f;
        return *this;
    }

    friend constexpr Vec2i operator+(Vec2i a, Vec2i b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2i operator-(Vec2i a, Vec2i b) { return {a.x - b.x, a.y - b.y}; }
    // Component by component, as in Scale, which calls this.
    friend constexpr Vec2i operator*(Vec2i a, Vec2i b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vec2i operator*(Vec2i a, int f) { return {a.x * f, a.y * f}; }
    friend constexpr Vec2i operator*(int f, Vec2i a) { return {a.x * f, a.y * f}; }
    friend constexpr Vec2i operator-(Vec2i a) { return {-a.x, -a.y}; }
    friend constexpr bool operator==(Vec2i a, Vec2i b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(Vec2i a, Vec2i b) { return !(a == b); }

    static constexpr Vec2i Min(Vec2i a, Vec2i b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vec2i Max(Vec2i a, Vec2i b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static constexpr Vec2i Scale(Vec2i a, Vec2i b) { return a * b; }
    // The subtraction happens in int before the conversion, so the differences must fit, but
    // nearby cells far from the origin keep an exact offset.
    static float Distance(Vec2i a, Vec2i b) { return (a - b).Magnitude(); }
    static Vec2i RoundToInt(Vec2 v) { return {Maths::RoundToInt(v.x), Maths::RoundToInt(v.y)}; }
    static Vec2i FloorToInt(Vec2 v) { return {Maths::FloorToInt(v.x), Maths::FloorToInt(v.y)}; }
    static Vec2i CeilToInt(Vec2 v) { return {Maths::CeilToInt(v.x), Maths::CeilToInt(v.y)}; }

    static constexpr Vec2i zero() { return {0, 0}; }
    static constexpr Vec2i one() { return {1, 1}; }
    static constexpr Vec2i up() { return {0, 1}; }
    static constexpr Vec2i down() { return {0, -1}; }
    static constexpr Vec2i left() { return {-1, 0}; }
    static constexpr Vec2i right() { return {1, 0}; }
};

} // namespace engine

// Must stay consistent with operator==: both read x and y and nothing else, so equal vectors hash
// alike. A field added to the comparison belongs here as well.
template <> struct std::hash<engine::Vec2i> {
    std::size_t operator()(const engine::Vec2i& v) const noexcept {
        // Going through unsigned int keeps a negative component to its own bits, instead of
        // sign-extending it when size_t is wider.
        std::size_t h = static_cast<std::size_t>(static_cast<unsigned int>(v.x));
        // Mixing in shifted copies of h makes the order of components count, so (1, 2) and (2, 1)
        // hash differently. Unsigned arithmetic wraps, so overflow here is well defined.
        h ^= static_cast<std::size_t>(static_cast<unsigned int>(v.y)) + 0x9E3779B97F4A7C15ull + (h << 6) +
             (h >> 2);
        return h;
    }
};
