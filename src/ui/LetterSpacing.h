#pragma once
// Spreads or squeezes the characters of the text on the same object, line by line, keeping each
// line's alignment: a left-aligned line keeps its first character, a right-aligned one its last
// visible character, a centred one its centre. It relies on the layout giving every character of
// the text one quad (tags and breaks included) and on the line list of the text's last layout.
//
// A line that the layout wrapped after white space (or at a break) gets that character as its
// break. A line wrapped between two other characters (CJK text) is split there without using
// a character up: treating the previous glyph as a break would leave it unmoved between moved
// neighbours and make its line one character short.
#include <string>
#include <vector>

#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/UIVertex.h"

namespace engine {
class FieldVisitor;
}

class LetterSpacing : public engine::BaseMeshEffect {
public:
    static constexpr const char* SupportedTagRegexPattersn =
        "<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>";

    std::string typeName() const override { return "LetterSpacing"; }
    void Visit(engine::FieldVisitor& v);

    // In hundredths of the font size.
    float spacing() const { return m_spacing; }
    void setSpacing(float value);

    float m_spacing = 0.0f;
    bool useRichText = false;

    void ModifyMesh(engine::VertexHelper& vh) override;
    void ModifyVertices(std::vector<engine::UIVertex>& verts);
};
