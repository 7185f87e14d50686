/*
 * Moves the quads of a laid-out text sideways to change the gaps between characters. ModifyMesh
 * takes the triangle list out, ModifyVertices shifts it and the result goes back in. To do so, the
 * text is cut into the lines the layout made, and a running quad index is kept in step with every
 * character, whether it is moved or not.
 */
#include "ui/LetterSpacing.h"

#include <stdexcept>
#include <string>

#include "common/RegexPattern.h"
#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/VertexHelper.h"

using engine::UIVertex;

void LetterSpacing::Visit(engine::FieldVisitor& v) {
    v.Field("m_spacing", m_spacing);
    v.Field("useRichText", useRichText);
}

void LetterSpacing::setSpacing(float value) {
    if (m_spacing == value) {
        return;
    }
    m_spacing = value;
    if (engine::Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void LetterSpacing::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive()) {
        return;
    }
    std::vector<UIVertex> verts;
    vh.GetUIVertexStream(verts);
    ModifyVertices(verts);
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
}

namespace {

// Also covers no-break spaces such as 0xA0. The zero-width space 0x200B is not included, so a wrap
// after it counts as a split between characters.
bool IsSpaceOrBreak(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

float AlignmentFactor(engine::TextAnchor a) {
    switch (a) {
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::LowerCenter:
        return 0.5f;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

struct Line {
    std::vector<char32_t> chars;
    bool endsWithBreak = false; // a character of the text ends it (and owns a quad)
};

// Tag ranges of a line in code points, in order.
std::vector<std::pair<int, int>> TagRanges(const std::vector<char32_t>& line) {
    static const Ostrel::RegexPattern pattern(LetterSpacing::SupportedTagRegexPattersn);
    std::string utf8;
    std::vector<int> cpAtByte;
    for (size_t i = 0; i < line.size(); ++i) {
        engine::Utf8::Append(utf8, line[i]);
        cpAtByte.resize(utf8.size(), static_cast<int>(i));
    }
    // The pattern reports byte offsets, so each byte maps to its code point, and this extra entry
    // serves a match that ends the line. In "aé<b>" the tag spans bytes 3 to 6, which gives start
    // 2 and length 3.
    cpAtByte.push_back(static_cast<int>(line.size()));
    std::vector<std::pair<int, int>> ranges;
    std::string error;
    if (!pattern.ForEach(utf8, [&](const Ostrel::RegexPattern::Match& m) {
            const int b = cpAtByte[static_cast<size_t>(m.begin[0])];
            const int e = cpAtByte[static_cast<size_t>(m.end[0])];
            if (e > b) {
                ranges.emplace_back(b, e - b);
            }
            return true;
        }, &error)) {
        // The ranges found before the failure are still returned.
        engine::Log::Warning("LetterSpacing: tag match failed: " + error);
    }
    return ranges;
}

} // namespace

void LetterSpacing::ModifyVertices(std::vector<UIVertex>& verts) {
    // Tested here as well, because this method is public and can be called without ModifyMesh.
    if (!IsActive()) {
        return;
    }
    engine::Text* text = GetComponent<engine::Text>();
    if (text == nullptr) {
        engine::Log::Warning("LetterSpacing: Missing Text component");
        return;
    }
    const std::vector<char32_t> cps = engine::Font::CodePoints(text->text());
    const std::vector<engine::UILineInfo>& layoutLines = text->cachedTextGenerator().lines();
    // 1: the character becomes a break; 2: the text is split before it.
    std::vector<std::uint8_t> cut(cps.size() + 1, 0);
    for (size_t li = layoutLines.size(); li-- > 1;) {
        const int start = layoutLines[li].startCharIdx;
        // A start equal to the text's length is accepted, for which cut has one extra slot.
        if (start < 1 || static_cast<size_t>(start) > cps.size()) {
            throw std::out_of_range("LetterSpacing: line " + std::to_string(li) + " starts at character " +
                                    std::to_string(start) + " of a text of " + std::to_string(cps.size()));
        }
        const size_t before = static_cast<size_t>(start - 1);
        // In "ab cd" with a line starting at 3, the space at 2 becomes the break. In four CJK
        // characters with a line starting at 2, the cut falls before character 2 and all four stay
        // visible.
        if (IsSpaceOrBreak(cps[before])) {
            cut[before] = 1;
        } else {
            cut[static_cast<size_t>(start)] = 2;
        }
    }
    std::vector<Line> lines(1);
    for (size_t i = 0; i < cps.size(); ++i) {
        // No split when the current line is still empty, as right after a break; it would only add
        // an empty line.
        if (cut[i] == 2 && !lines.back().chars.empty()) {
            lines.emplace_back();
        }
        if (cut[i] == 1 || cps[i] == U'\n') {
            lines.back().endsWithBreak = true;
            lines.emplace_back();
            continue;
        }
        lines.back().chars.push_back(cps[i]);
    }

    const float letterOffset = m_spacing * static_cast<float>(text->fontSize()) / 100.0f;
    const float factor = AlignmentFactor(text->alignment());
    const bool skipTags = useRichText && text->supportRichText();
    size_t g = 0;
    for (const Line& line : lines) {
        std::vector<std::pair<int, int>> tags;
        int n = static_cast<int>(line.chars.size());
        if (skipTags) {
            tags = TagRanges(line.chars);
            for (const auto& t : tags) {
                n -= t.second;
            }
        }
        // Shifts the line back by its share of the total growth. Spacing 10 at font size 20 gives
        // an offset of 2; five centred characters get 0.5 * 2 * 4 = 4 and move by -4, -2, 0, 2 and
        // 4.
        const float lineOffset = factor * letterOffset * static_cast<float>(n - 1);
        size_t nextTag = 0;
        int c = 0;
        for (int i = 0; i < static_cast<int>(line.chars.size());) {
            // A tag's characters own quads, so g passes over them, while c stands still and leaves
            // no gap in the visible text.
            if (skipTags && nextTag < tags.size() && tags[nextTag].first == i) {
                i += tags[nextTag].second;
                g += static_cast<size_t>(tags[nextTag].second);
                ++nextTag;
                continue;
            }
            // Quad g fills vertices 6g to 6g + 5. When the mesh ends early, the remaining
            // characters are left alone.
            if (6 * g + 5 >= verts.size()) {
                return;
            }
            const float dx = letterOffset * static_cast<float>(c) - lineOffset;
            for (size_t k = 6 * g; k < 6 * g + 6; ++k) {
                verts[k].position.x += dx;
            }
            ++g;
            ++c;
            ++i;
        }
        if (line.endsWithBreak) {
            // The break's quad is not moved but must be counted, or all later lines would shift
            // the wrong quads. A line split between characters has none to skip.
            ++g;
        }
    }
}
