/*
 * Turns link markup into coloured text and maps clicks back to link names. Marking the mesh dirty
 * runs GetOutputText, which builds the displayed string and records each link's vertex range; the
 * next OnPopulateMesh lays out that string and turns the ranges into boxes, which OnPointerClick
 * tests. The order matters, because the ranges count positions in the displayed string, not in the
 * original text, and a fresh link has no boxes until the mesh is built.
 */
#include "ui/RichTextEx.h"

#include <stdexcept>

#include "common/RegexPattern.h"
#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/VertexHelper.h"

namespace {

// The shared builder: the displayed text and its length in code points.
struct TextBuilder {
    std::string text;
    std::int64_t length = 0;
    void Clear() {
        text.clear();
        length = 0;
    }
    void Append(std::string_view s) {
        text.append(s);
        // Counted piece by piece so that length equals the code points of text; changing text
        // without Append would shift the vertex range of later links.
        length += static_cast<std::int64_t>(engine::Font::CodePoints(s).size());
    }
};

TextBuilder& s_TextBuilder() {
    static TextBuilder builder;
    return builder;
}

std::int32_t VertexIndex(std::int64_t codePoints) {
    // The product is taken in 64 bits so the check sees the true value; 536870911 code points is
    // the most that passes.
    const std::int64_t v = 4 * codePoints;
    if (v > INT32_MAX) {
        throw std::out_of_range("RichTextEx: text of " + std::to_string(codePoints) +
                                " characters is too long for the mesh");
    }
    return static_cast<std::int32_t>(v);
}

} // namespace

RichTextEx::RichTextEx() = default;
RichTextEx::~RichTextEx() = default;

void RichTextEx::Visit(engine::FieldVisitor& v) { Text::Visit(v); }

const Ostrel::RegexPattern& RichTextEx::s_HrefRegex() {
    // The name runs up to the closing bracket and holds no white space. The link text is matched
    // lazily, so two links in a row stay separate, and it may span lines.
    static const Ostrel::RegexPattern pattern("<a href=([^>\\n\\s]+)>(.*?)(</a>)", Ostrel::RegexPattern::kDotAll);
    return pattern;
}

std::map<std::string, RichTextEx::EmojiInfo>& RichTextEx::EmojiIndex() {
    static std::map<std::string, EmojiInfo> index;
    return index;
}

void RichTextEx::SetVerticesDirty() {
    Text::SetVerticesDirty();
    m_OutputText = GetOutputText(text());
}

std::string RichTextEx::GetOutputText(const std::string& outputText) {
    TextBuilder& b = s_TextBuilder();
    b.Clear();
    m_HrefInfos.clear();
    size_t copy = 0;
    std::string error;
    const bool ok = s_HrefRegex().ForEach(
        outputText,
        [&](const Ostrel::RegexPattern::Match& m) {
            const std::string_view subject(outputText);
            b.Append(subject.substr(copy, static_cast<size_t>(m.begin[0]) - copy));
            b.Append("<color='#0000FF'>");
            const std::string_view linkText = m.Group(subject, 2);
            HrefInfo info;
            // With "Hi " before a link whose text is "go", the 3 characters and the 17 of the
            // colour tag give start 80; the 2 of the link text give end 87, the last of its
            // vertices 80 to 87.
            info.startIndex = VertexIndex(b.length);
            info.endIndex =
                VertexIndex(b.length + static_cast<std::int64_t>(engine::Font::CodePoints(linkText).size())) - 1;
            info.name = std::string(m.Group(subject, 1));
            m_HrefInfos.push_back(std::move(info));
            b.Append(linkText);
            b.Append("</color>");
            copy = static_cast<size_t>(m.end[0]);
            return true;
        },
        &error);
    if (!ok) {
        engine::Log::Warning("RichTextEx: link search stopped (" + error + "); the rest is shown as it is");
    }
    // Adds what follows the last match, which is the whole text when no link was found.
    b.Append(std::string_view(outputText).substr(copy));
    // Returned as a copy, since the builder is shared by all instances and the next call clears
    // it.
    return b.text;
}

void RichTextEx::OnPopulateMesh(engine::VertexHelper& toFill) {
    if (!font()) {
        toFill.Clear();
        return;
    }
    // Emoji names are looked up only when there are any: the table is never filled, so the scan
    // would change nothing.
    (void)EmojiIndex();
    PopulateTextMesh(m_OutputText, toFill);

    const int count = toFill.currentVertCount();
    const std::vector<engine::UIVertex>& verts = toFill.vertices();
    for (HrefInfo& info : m_HrefInfos) {
        // Emptied first, since the mesh can be rebuilt without a new link list.
        info.boxes.clear();
        // The mesh may hold fewer vertices than the string implies; a link that starts beyond them
        // gets no box and cannot be clicked.
        if (info.startIndex >= count) {
            continue;
        }
        const engine::Vec3 start = verts[static_cast<size_t>(info.startIndex)].position;
        engine::Vec2 mn(start.x, start.y);
        engine::Vec2 mx = mn;
        for (int i = info.startIndex; i < info.endIndex && i < count; ++i) {
            const engine::Vec3 p = verts[static_cast<size_t>(i)].position;
            // A vertex left of the box so far is taken as the start of a new line: with a box from
            // x 40 to 100, a vertex at x 0 closes it and opens another there.
            if (p.x < mn.x) {
                info.boxes.emplace_back(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
                mn = engine::Vec2(p.x, p.y);
                mx = mn;
            } else {
                mn = engine::Vec2::Min(mn, engine::Vec2(p.x, p.y));
                mx = engine::Vec2::Max(mx, engine::Vec2(p.x, p.y));
            }
        }
        info.boxes.emplace_back(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
    }
}

void RichTextEx::OnPointerClick(engine::PointerEventData& eventData) {
    engine::Vec2 lp;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                     eventData.pressEventCamera(), lp);
    for (const HrefInfo& info : m_HrefInfos) {
        for (const engine::Rect& box : info.boxes) {
            if (!box.Contains(lp)) {
                continue;
            }
            // Copies: a callback may change the text, and with it the link list.
            const std::string name = info.name;
            const ParseUrl getUrl = GetUrl;
            if (onHrefClick) {
                VoidOnHrefClick cb = onHrefClick;
                cb(name);
            }
            if (!name.empty() && getUrl) {
                getUrl(name);
            }
            return;
        }
    }
}

std::string RichTextEx::GetURLWithString(const std::string& str) {
    static const Ostrel::RegexPattern pattern("[a-zA-Z0-9][-a-zA-Z0-9]{0,62}(\\.[a-zA-Z0-9][-a-zA-Z0-9]{0,62})+",
                                              Ostrel::RegexPattern::kCaseless | Ostrel::RegexPattern::kMultiline);
    std::string found;
    pattern.ForEach(str, [&](const Ostrel::RegexPattern::Match& m) {
        found = std::string(m.Group(str, 0));
        return false;
    });
    return found;
}

void RichTextEx::SetTextWithEllipsis(const std::string& value, int length) {
    engine::TextGenerator generator;
    engine::RectTransform* rt = rectTransform();
    generator.Populate(value, GetGenerationSettings(rt ? rt->rect().size() : engine::Vec2::zero()));
    const int visible = generator.characterCountVisible();
    const std::vector<char32_t> cps = engine::Font::CodePoints(value);
    const auto n = static_cast<std::int64_t>(cps.size());
    // Cuts when the text is over length and has at least as many characters as the generator
    // shows, so 10 characters, all visible, with length 6 become the first 5 and "..", 7 in all.
    if (n >= visible && n > length) {
        if (length < 1) {
            throw std::out_of_range("RichTextEx.SetTextWithEllipsis: cannot keep " + std::to_string(length) +
                                    " - 1 characters of a text of " + std::to_string(n));
        }
        std::vector<char32_t> kept(cps.begin(), cps.begin() + (length - 1));
        setText(engine::Utf8::FromCodePoints(kept) + "..");
        return;
    }
    setText(value);
}
