/*
 * A small value type whose arithmetic works channel by channel, alpha included, and does not
 * clamp, so sums and products can leave the nominal range. Most operations are constexpr and sit
 * here; the curve and HSV conversions are defined out of line. Conversion to and from Vec4 is
 * explicit, so a colour does not silently turn into a vector.
 */
#pragma once
// Linear RGBA colour with float channels, nominally in [0, 1]. Equality is approximate.
#include <stdexcept>

#include "engine/math/Maths.h"
#include "engine/math/Vec4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Compared with a squared distance, so no square root is needed.
    static constexpr float kEqualSqrDistance = Vec2::kEqualSqrDistance;

    // Leaves alpha at 0, giving transparent black, whereas the constructor below makes a colour
    // opaque when alpha is left out.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(Vec4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vec4() const { return {r, g, b, a}; }

    // Returns a reference so that a channel can be written by index; 0 to 3 map to r, g, b, a and
    // anything else throws.
    float& operator[](int i) {
        switch (i) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw std::out_of_range("Color index out of range");
        }
    }
    // Reuses the switch above. Casting const away is harmless here because the channel is just
    // read and returned by value.
    float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

    // Perceived brightness.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out, so a transparent colour reports the same maximum as an opaque one.
    constexpr float maxColorComponent() const {
        const float m = r > g ? r : g;
        return m > b ? m : b;
    }
    // The colour channels through the sRGB curve; alpha unchanged.
    Color linear() const;
    Color gamma() const;

    constexpr Color& operator+=(Color o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(Color o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(Color o) {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    constexpr Color& operator*=(float f) {
        r *= f;
        g *= f;
        b *= f;
        a *= f;
        return *this;
    }

    friend constexpr Color operator+(Color x, Color y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(Color x, Color y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color x, float f) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
    friend constexpr Color operator*(float f, Color x) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
    // There is no check for a zero divisor; the channels then become infinite or NaN.
    friend constexpr Color operator/(Color x, float f) { return {x.r / f, x.g / f, x.b / f, x.a / f}; }
    // Compares the squared length of the four-channel difference with the tolerance, so alpha
    // counts as well. Being approximate, it is not transitive, and a colour holding NaN is unequal
    // even to itself.
    friend constexpr bool operator==(Color x, Color y) {
        return Vec4::Dot(static_cast<Vec4>(x - y), static_cast<Vec4>(x - y)) < kEqualSqrDistance;
    }
    friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Maths::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: black to white at 1.5 gives 1.5 in r, g and b, with alpha
    // still 1.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }

    // Hue, saturation and value in [0, 1]. With hdr, a value above 1 scales the colour past 1;
    // without it the channels are clamped to [0, 1].
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Greys and black give hue 0 and saturation 0, so their original hue does not survive a round
    // trip.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // The engine's yellow is slightly warm: (255, 235, 4) in 8 bits.
    static constexpr Color yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    // Equal to a default-constructed Color; black() differs from it just in alpha.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

} // namespace engine
