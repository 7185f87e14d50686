#pragma once
// A scaled, coloured copy of the whole element drawn behind it. The copy is scaled about the
// element's local origin, not about each glyph.
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/UIVertex.h"

namespace engine {
class FieldVisitor;
}

class Glow : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "Glow"; }
    void Visit(engine::FieldVisitor& v);

    const engine::Color& effectColor() const { return m_EffectColor; }
    void setEffectColor(const engine::Color& c);
    float scale() const { return m_Scale; }
    void setScale(float s);
    bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void setUseGraphicAlpha(bool v);

    void ModifyMesh(engine::VertexHelper& vh) override;

    // Appends unchanged copies of verts[start, end) and turns the originals into the glow: x and y
    // times s, colour col (alpha times the vertex alpha / 255 with useGraphicAlpha).
    void ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 col, int start, int end,
                              float s) const;
    void ApplyShadow(std::vector<engine::UIVertex>& verts, engine::Color32 col, int start, int end,
                     float s) const {
        ApplyShadowZeroAlloc(verts, col, start, end, s);
    }

    engine::Color m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    float m_Scale = 1.1f;
    bool m_UseGraphicAlpha = true;

private:
    void Dirty();
};
