/*
 * Samples a brush texture into a square, row-major array of colours and answers lookups from that
 * array. Load fills it and has to come first for a lookup to give anything but white;
 * GetStrengthInt and Save then work on the array and not on the source texture.
 */
#include "terrain/FogBrush.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/Util.h"

namespace Ostrel {

bool FogBrush::Load(const std::shared_ptr<engine::Texture2D>& brushTex, int size) {
    // The same texture at the same size is not sampled again, so later changes to its pixels are
    // not picked up here.
    if (brushTex && brushTex == m_Brush && size == m_Size && !m_Strength.empty()) {
        return true;
    }
    if (!brushTex) {
        m_Strength.assign(1, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_Size = 1;
        return false;
    }
    if (size < 1 || size > engine::Texture2D::kMaxSize) {
        throw std::out_of_range("FogBrush.Load: size " + std::to_string(size) + " out of range");
    }
    m_Size = size;
    m_Strength.assign(static_cast<size_t>(size) * static_cast<size_t>(size), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Sizes 1 to 3 stay plain white, which also keeps size 1 from dividing by zero. At size 5 the
    // divisor is 4, so column 2 samples at 0.5 and the outer columns at exactly 0 and 1.
    if (size > kMinBrushSize) {
        const float last = static_cast<float>(size - 1);
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                m_Strength[static_cast<size_t>(i * size + j)] =
                    brushTex->GetPixelBilinear(static_cast<float>(j) / last, static_cast<float>(i) / last);
            }
        }
    }
    m_Brush = brushTex;
    return true;
}

engine::Color FogBrush::GetStrengthInt(float x, float y) const {
    if (m_Strength.empty() || m_Size < 1) {
        return engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    const int last = m_Size - 1;
    // With size 5, 0.6 gives floor(2.4) = 2. The negated test also sends NaN to texel 0, before
    // the cast to int.
    const auto index = [&](float v) {
        const float p = std::floor(v * static_cast<float>(last));
        return !(p > 0.0f) ? 0 : (p >= static_cast<float>(last) ? last : static_cast<int>(p));
    };
    return m_Strength[static_cast<size_t>(index(y) * m_Size + index(x))];
}

void FogBrush::Save() const {
    if (m_Size < 1) {
        return;
    }
    engine::Texture2D tex(m_Size, m_Size, engine::TextureFormat::RGBA32, false);
    tex.SetPixels(m_Strength);
    tex.Apply();
    Util::SaveTexture(&tex, "Assets/test.png");
}

} // namespace Ostrel
