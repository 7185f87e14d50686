#pragma once
// RGBA colour with 8-bit channels. Converting from Color clamps each channel to [0, 1] and rounds
// c * 255 half to even; converting back divides by 255. Equality is exact.
#include <cmath>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Maths.h"

namespace engine {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    operator Color() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }

    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

    // One channel to 8 bits; NaN gives 0.
    static std::uint8_t ToByte(float c) {
        const float v = Maths::Clamp01(c);
        if (std::isnan(v))
            return 0;
        return static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
    }
};

} // namespace engine
