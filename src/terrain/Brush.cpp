/*
 * Samples a texture's alpha into a square grid of strengths and mirrors that grid in a preview
 * texture. Load fills both, and GetStrengthInt reads the grid, which is stored row by row. Dispose
 * drops the preview alone, so the strengths remain readable after it.
 */
#include "terrain/Brush.h"

#include <stdexcept>
#include <string>

namespace Ostrel {

bool Brush::Load(const std::shared_ptr<engine::Texture2D>& brushTex, int size) {
    if (brushTex && brushTex == m_Brush && size == m_Size && !m_Strength.empty()) {
        return true;
    }
    // Without a texture the preview and m_Brush keep their previous values; the grid alone becomes
    // one solid texel.
    if (!brushTex) {
        m_Strength.assign(1, 1.0f);
        m_Size = 1;
        return false;
    }
    if (size < 1 || size > engine::Texture2D::kMaxSize) {
        throw std::out_of_range("Brush.Load: size " + std::to_string(size) + " out of range");
    }
    m_Size = size;
    m_Strength.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 1.0f);
    if (size > kMinBrushSize) {
        const float fs = static_cast<float>(size);
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                // Columns run along u and rows along v. At size 4 the samples lie at 0, 0.25, 0.5
                // and 0.75, so 1 is never reached.
                m_Strength[static_cast<size_t>(i * size + j)] =
                    brushTex->GetPixelBilinear(static_cast<float>(j) / fs, static_cast<float>(i) / fs).a;
            }
        }
    }
    // The old preview must be marked destroyed before its pointer is replaced.
    Dispose();
    m_Preview = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32, false);
    std::vector<engine::Color> colors(m_Strength.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        colors[i] = engine::Color(1.0f, 1.0f, 1.0f, m_Strength[i]);
    }
    m_Preview->SetPixels(colors);
    m_Preview->setWrapMode(engine::TextureWrapMode::Repeat);
    m_Preview->setFilterMode(engine::FilterMode::Point);
    m_Preview->setHideFlags(engine::HideFlags::HideAndDontSave);
    m_Preview->Apply();
    m_Brush = brushTex;
    return true;
}

float Brush::GetStrengthInt(int ix, int iy) const {
    // A brush that was never loaded counts as solid.
    if (m_Strength.empty() || m_Size < 1) {
        return 1.0f;
    }
    const int last = m_Size - 1;
    // With size 4, (5, -1) clamps to (3, 0) and reads index 3.
    ix = ix < 0 ? 0 : (ix > last ? last : ix);
    iy = iy < 0 ? 0 : (iy > last ? last : iy);
    const size_t i = static_cast<size_t>(iy) * static_cast<size_t>(m_Size) + static_cast<size_t>(ix);
    return i < m_Strength.size() ? m_Strength[i] : m_Strength.back();
}

void Brush::Dispose() {
    if (m_Preview) {
        m_Preview->MarkDestroyed();
        m_Preview.reset();
    }
}

} // namespace Ostrel
