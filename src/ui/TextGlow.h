#pragma once
// A shader glow or outline around text: every glyph quad is pushed outwards by m_size and carries
// its unshifted texture rectangle to "UI/Outline" (tangent = uv min and max, normal.xy = uv min,
// uv1 = size of the uv shift). The glow's colour and strength go to the text's material.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/UIVertex.h"

namespace engine {
class FieldVisitor;
class Text;
} // namespace engine

class TextGlow : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "TextGlow"; }
    void Visit(engine::FieldVisitor& v);

    float m_size = 1.5f;
    float m_strength = 16.0f;
    engine::Color m_glowColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Text> text;

    void Awake() override;
    void Start() override;
    void ModifyMesh(engine::VertexHelper& vh) override;

    // One list for every instance, reused at each rebuild.
    static std::vector<engine::UIVertex>& s_tempVertices();
};
