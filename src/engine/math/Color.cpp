/*
 * Converts colours between the gamma and linear curves and between RGB and HSV. Alpha passes
 * through the curves untouched, while HSVToRGB sets it to 1 and RGBToHSV ignores it.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

Color Color::linear() const {
    return {Maths::GammaToLinearSpace(r), Maths::GammaToLinearSpace(g), Maths::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Maths::LinearToGammaSpace(r), Maths::LinearToGammaSpace(g), Maths::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1.0f};
    if (s != 0.0f) {
        // Six sectors of the hue circle; in each one channel is v, one is the minimum and one moves.
        const float sector = Maths::Repeat(h, 1.0f) * 6.0f;
        // The clamp keeps a sector that comes out as exactly 6 in the last case. For h 0.5, s 1, v
        // 1 the sector is 3 and f is 0, so p is 0, q is 1 and the result is cyan.
        const int i = Maths::Clamp(static_cast<int>(std::floor(sector)), 0, 5);
        const float f = sector - static_cast<float>(i);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (i) {
        case 0:
            out = {v, t, p, 1.0f};
            break;
        case 1:
            out = {q, v, p, 1.0f};
            break;
        case 2:
            out = {p, v, t, 1.0f};
            break;
        case 3:
            out = {p, q, v, 1.0f};
            break;
        case 4:
            out = {t, p, v, 1.0f};
            break;
        default:
            out = {v, p, q, 1.0f};
            break;
        }
    }
    if (!hdr) {
        out.r = Maths::Clamp01(out.r);
        out.g = Maths::Clamp01(out.g);
        out.b = Maths::Clamp01(out.b);
    }
    return out;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float maxC = rgb.maxColorComponent();
    const float minC = Maths::Min({rgb.r, rgb.g, rgb.b});
    const float delta = maxC - minC;
    v = maxC;
    // Black and greys have no hue, and leaving here avoids dividing by zero below.
    if (maxC <= 0.0f || delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / maxC;
    float hue;
    if (rgb.r >= maxC)
        hue = (rgb.g - rgb.b) / delta;
    else if (rgb.g >= maxC)
        hue = 2.0f + (rgb.b - rgb.r) / delta;
    else
        hue = 4.0f + (rgb.r - rgb.g) / delta;
    hue /= 6.0f;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
    if (hue < 0.0f)
        hue += 1.0f;
    h = hue;
}

} // namespace engine
