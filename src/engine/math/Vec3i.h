/*
 * Does component-wise arithmetic on three ints held by value, so results stay exact until a length
 * is asked for, which goes through Vec3 and float. The rounding helpers bring a Vec3 back to
 * integers one component at a time through Maths. The hash specialisation at the end agrees with
 * operator==, so the type can key the standard unordered containers.
 */
#pragma once
// Three-component integer vector. Equality is exact; hashable.
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec2i.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Vec3i {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vec3i() = default;
    constexpr Vec3i(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

    // Returns a reference, so v[2] = 5 writes z. An index outside 0 to 2 throws rather than
    // reading past the fields.
    int& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Vec3i index out of range");
        }
    }
    int operator[](int i) const { return const_cast<Vec3i&>(*this)[i]; }

    // Explicit because float holds integers exactly just up to 16777216; 16777217 would become
    // 16777216.
    explicit constexpr operator Vec3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    constexpr Vec2i xy() const { return {x, y}; }

    float Magnitude() const { return static_cast<Vec3>(*this).Magnitude(); }
    // Computed in int, so the sum must fit: with three equal components the largest that works is
    // 26754, giving 2147329548.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }

    constexpr Vec3i& operator+=(Vec3i o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3i& operator-=(Vec3i o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3i& operator*=(Vec3i o) {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }
    constexpr Vec3i& operator*=(int f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }

    friend constexpr Vec3i operator+(Vec3i a, Vec3i b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3i operator-(Vec3i a, Vec3i b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3i operator*(Vec3i a, Vec3i b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend constexpr Vec3i operator*(Vec3i a, int f) { return {a.x * f, a.y * f, a.z * f}; }
    friend constexpr Vec3i operator*(int f, Vec3i a) { return {a.x * f, a.y * f, a.z * f}; }
    friend constexpr Vec3i operator-(Vec3i a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr bool operator==(Vec3i a, Vec3i b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr bool operator!=(Vec3i a, Vec3i b) { return !(a == b); }

    static constexpr Vec3i Min(Vec3i a, Vec3i b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vec3i Max(Vec3i a, Vec3i b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static constexpr Vec3i Scale(Vec3i a, Vec3i b) { return a * b; }
    // Subtracts in int before going to float, so nearby points far from the origin keep their
    // exact difference.
    static float Distance(Vec3i a, Vec3i b) { return (a - b).Magnitude(); }
    static Vec3i RoundToInt(Vec3 v) {
        return {Maths::RoundToInt(v.x), Maths::RoundToInt(v.y), Maths::RoundToInt(v.z)};
    }
    static Vec3i FloorToInt(Vec3 v) {
        return {Maths::FloorToInt(v.x), Maths::FloorToInt(v.y), Maths::FloorToInt(v.z)};
    }
    static Vec3i CeilToInt(Vec3 v) {
        return {Maths::CeilToInt(v.x), Maths::CeilToInt(v.y), Maths::CeilToInt(v.z)};
    }

    static constexpr Vec3i zero() { return {0, 0, 0}; }
    static constexpr Vec3i one() { return {1, 1, 1}; }
    static constexpr Vec3i up() { return {0, 1, 0}; }
    static constexpr Vec3i down() { return {0, -1, 0}; }
    static constexpr Vec3i left() { return {-1, 0, 0}; }
    static constexpr Vec3i right() { return {1, 0, 0}; }
    static constexpr Vec3i forward() { return {0, 0, 1}; }
    static constexpr Vec3i back() { return {0, 0, -1}; }
};

} // namespace engine

// Equal vectors hash alike because the same three fields feed both operator== and the hash; a
// field added to one must be added to the other.
template <> struct std::hash<engine::Vec3i> {
    std::size_t operator()(const engine::Vec3i& v) const noexcept {
        // Going through unsigned int stops sign extension: -1 enters as 4294967295, not as a value
        // with all 64 bits set.
        std::size_t h = static_cast<std::size_t>(static_cast<unsigned int>(v.x));
        // Each step mixes in shifted copies of the running hash, so component order matters and
        // swapping y and z generally changes the result. The added constant keeps zeros from being
        // lost: for (0, 0, 0) the y step already turns h from 0 into that constant.
        for (int c : {v.y, v.z})
            h ^= static_cast<std::size_t>(static_cast<unsigned int>(c)) + 0x9E3779B97F4A7C15ull + (h << 6) +
                 (h >> 2);
        return h;
    }
};
