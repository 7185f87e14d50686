#pragma once
// Colours every glyph with the colour keys of a gradient, top to bottom (isVertical) or left to
// right: each glyph is cut into one band per pair of neighbouring keys. Each band edge lies at its
// key's time of the distance still left below the previous edge, so with four or more keys the
// inner edges sit closer to the far side than the key times say (0, 0.3, 0.6, 1 gives 0.72).
// A one-key gradient leaves no vertices.
#include <string>
#include <vector>

#include "engine/assets/Gradient.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/UIVertex.h"

class TextGradient : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "TextGradient"; }
    void Visit(engine::FieldVisitor& v);

    engine::Gradient gradientColor;
    bool isVertical = true;
    bool isMultiplyTextColor = false;

    void ModifyMesh(engine::VertexHelper& vh) override;

private:
    void Colour(engine::UIVertex& v, engine::Color32 c) const;
    engine::UIVertex Between(const engine::UIVertex& a, const engine::UIVertex& b, float t) const;
};
