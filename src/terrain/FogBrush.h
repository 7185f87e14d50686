#pragma once
// An authoring brush that keeps the full colour of its texture per texel (the splat brush keeps only
// alpha). Nothing in the client calls it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"

namespace Ostrel {

class FogBrush {
public:
    static constexpr int kMinBrushSize = 3;

    std::vector<engine::Color> m_Strength;
    int32_t m_Size = 0;
    std::shared_ptr<engine::Texture2D> m_Brush;

    // False for no texture (one white texel then).
    bool Load(const std::shared_ptr<engine::Texture2D>& brushTex, int size);
    // The colour at normalised coordinates, clamped to the brush.
    engine::Color GetStrengthInt(float x, float y) const;
    // Writes the strengths as a PNG to "Assets/test.png".
    void Save() const;
};

} // namespace Ostrel
