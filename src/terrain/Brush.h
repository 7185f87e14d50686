#pragma once
// Brush strengths taken from a blend map's alpha at one size, with a preview texture. Loading the
// same texture at the same size again does nothing; brushes of side 3 or less are solid.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"

namespace Ostrel {

class Brush {
public:
    static constexpr int kMinBrushSize = 3;

    std::vector<float> m_Strength;
    int32_t m_Size = 0;
    std::shared_ptr<engine::Texture2D> m_Brush;
    std::shared_ptr<engine::Texture2D> m_Preview;

    Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    ~Brush() { Dispose(); }

    // False for no texture (one solid texel then).
    bool Load(const std::shared_ptr<engine::Texture2D>& brushTex, int size);
    // The strength at (ix, iy), clamped to the brush.
    float GetStrengthInt(int ix, int iy) const;
    void Dispose();
    void CreatePreviewBrush() {}
};

} // namespace Ostrel
