/*
 * Turns a string and its settings into positioned quads, character and line records, and overall
 * sizes. Populate decodes the text and picks a font size, then Layout runs the steps in order:
 * Analyse gives each code point a glyph record, BreakLines cuts the records into ranges, and the
 * ranges are measured and placed. Tags and characters without a glyph keep their records
 * throughout, so an index means the same code point in every step. All sizes and positions are in
 * scaled pixels, with y pointing up and the box's pivot at the origin. Each run replaces the
 * results of the previous one.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/assets/Font.h"
#include "engine/math/Maths.h"

namespace engine {

namespace {

// One record per code point of the text, tag characters included. A tag, a line break or a
// character the font lacks keeps advance 0, so it takes no room on the line.
struct Glyph {
    char32_t cp = 0;
    bool tag = false;
    bool newline = false;
    bool has = false; // the font has it (and it is not a tag)
    bool space = false;
    bool wide = false;
    int size = 0;
    int advance = 0;
    CharacterInfo info;
    Color32 color;
};

std::string Lower(std::string s) {
    for (char& c : s) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold;
        // hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Strips one pair of matching quotes. A lone quote, or two different ones, is left in place, and
// the parsers then reject the value.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Accepts # followed by six or eight hex digits, or a name from the table, in any letter case. On
// failure `out` is left untouched and the caller shows the tag as plain text.
bool ParseColor(const std::string& raw, Color32& out) {
    const std::string v = Lower(Unquote(raw));
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) {
            return false;
        }
        uint8_t ch[4] = {255, 255, 255, 255};
        // Each step reads the two digits after i, so channel i / 2 is filled at i = 0, 2, 4 and,
        // with eight digits, 6. "#ff8000" gives 255, 128, 0 and keeps the preset alpha of 255.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = HexDigit(v[i + 1]);
            const int lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                return false;
            }
            ch[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = Color32(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    static const std::map<std::string, Color32> names = {
        {"aqua", {0, 255, 255, 255}},    {"black", {0, 0, 0, 255}},           {"blue", {0, 0, 255, 255}},
        {"brown", {165, 42, 42, 255}},   {"cyan", {0, 255, 255, 255}},        {"darkblue", {0, 0, 160, 255}},
        {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},         {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},  {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
        {"magenta", {255, 0, 255, 255}}, {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},
        {"olive", {128, 128, 0, 255}},   {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}},
        {"red", {255, 0, 0, 255}},       {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},
        {"white", {255, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}},
    };
    auto it = names.find(v);
    if (it == names.end()) {
        return false;
    }
    out = it->second;
    return true;
}

bool ParseSize(const std::string& raw, int& out) {
    const std::string v = Unquote(raw);
    // At most six digits are taken, so n stays at or below 999999 and cannot overflow an int.
    // Signs, decimal points and blanks fail the digit check below.
    if (v.empty() || v.size() > 6) {
        return false;
    }
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// Marks tags and fills in sizes and colours.
std::vector<Glyph> Analyse(const std::vector<char32_t>& cps, const TextGenerationSettings& s, int baseSize,
                           float scale) {
    std::vector<Glyph> g(cps.size());
    // The last element of each stack is the value in force. The first holds the settings' own
    // value and is never popped, which is why the closing tags test for a size above 1 and why
    // back() is valid throughout.
    std::vector<int> sizes{baseSize};
    std::vector<Color32> colors{Color32(s.color)};
    int boldDepth = 0;
    int italicDepth = 0;
    int materialDepth = 0;
    size_t i = 0;
    while (i < cps.size()) {
        if (s.richText && cps[i] == U'<') {
            size_t j = i + 1;
            std::string body;
            bool ascii = true;
            // The search for the closing bracket gives up at another '<', at a line break, at the
            // end of the text or after 127 characters, so a stray '<' cannot swallow the rest of a
            // long text.
            while (j < cps.size() && cps[j] != U'>' && cps[j] != U'<' && cps[j] != U'\n' && j - i < 128) {
                if (cps[j] >= 0x80) {
                    ascii = false;
                }
                body.push_back(static_cast<char>(cps[j] & 0x7F));
                ++j;
            }
            if (ascii && j < cps.size() && cps[j] == U'>') {
                const std::string lower = Lower(body);
                bool ok = false;
                if (lower == "b") {
                    ++boldDepth;
                    ok = true;
                } else if (lower == "/b") {
                    // The comma expression counts down and yields true, but only when something is
                    // open. An unmatched closing tag leaves ok false and is shown as ordinary
                    // characters.
                    ok = boldDepth > 0 && (--boldDepth, true);
                } else if (lower == "i") {
                    ++italicDepth;
                    ok = true;
                } else if (lower == "/i") {
                    ok = italicDepth > 0 && (--italicDepth, true);
                } else if (lower == "/size") {
                    ok = sizes.size() > 1 && (sizes.pop_back(), true);
                } else if (lower == "/color") {
                    ok = colors.size() > 1 && (colors.pop_back(), true);
                } else if (lower == "/material") {
                    ok = materialDepth > 0 && (--materialDepth, true);
                } else if (lower.rfind("size=", 0) == 0) {
                    int n = 0;
                    if (ParseSize(body.substr(5), n)) {
                        // Tag sizes are in units, like the font size, so they are scaled here:
                        // <size=20> at scale 2 gives 40 pixels.
                        sizes.push_back(Maths::RoundToInt(static_cast<float>(n) * scale));
                        ok = true;
                    }
                } else if (lower.rfind("color=", 0) == 0) {
                    Color32 c;
                    if (ParseColor(body.substr(6), c)) {
                        colors.push_back(c);
                        ok = true;
                    }
                } else if (lower.rfind("material=", 0) == 0) {
                    ++materialDepth;
                    ok = true;
                }
                if (ok) {
                    // The tag's characters stay in the list, marked and without width, so that
                    // character indices keep matching the source text. They carry the size and
                    // colour in force after the tag.
                    for (size_t k = i; k <= j; ++k) {
                        g[k].cp = cps[k];
                        g[k].tag = true;
                        g[k].size = sizes.back();
                        g[k].color = colors.back();
                    }
                    i = j + 1;
                    continue;
                }
            }
        }
        // Also reached by a '<' that opened no valid tag. Since i moves on by one, the characters
        // after it are examined again one at a time.
        Glyph& x = g[i];
        x.cp = cps[i];
        x.size = sizes.back();
        x.color = colors.back();
        x.newline = cps[i] == U'\n';
        x.space = cps[i] == U' ' || cps[i] == U'\t' || cps[i] == 0x3000;
        x.wide = Font::IsWide(cps[i]);
        // The lookup uses the size in force at this character, so metrics and texture coordinates
        // belong to that size and need no scaling later.
        if (!x.newline && s.font->GetCharacterInfo(cps[i], x.info, x.size)) {
            x.has = true;
            x.advance = x.info.advance;
        }
        ++i;
    }
    // Kerning widens or narrows the pen step between neighbours of one size; a tag between two
    // characters does not part them.
    size_t prev = g.size();
    for (size_t k = 0; k < g.size(); ++k) {
        if (g[k].tag) {
            continue;
        }
        // A line break or a character without a glyph ends the pair, so its two neighbours are not
        // kerned against each other.
        if (!g[k].has) {
            prev = g.size();
            continue;
        }
        if (prev < g.size() && g[prev].size == g[k].size) {
            // Stored in the left glyph's advance, so line breaking, measuring and placing all see
            // the same step: an advance of 10 with a kerning of -1 becomes 9.
            g[prev].advance += s.font->Kerning(g[prev].cp, g[k].cp, g[k].size);
        }
        prev = k;
    }
    return g;
}

// A range of indices into the glyph list. BreakLines returns ranges that follow on from one
// another and together cover the whole list.
struct Line {
    int start = 0;
    int end = 0; // exclusive
};

// Greedy breaking: a line is filled until the next glyph would cross the width, then cut after the
// last break opportunity. With advances of 10 and a width of 30, "aa bb" reaches pen 30 after the
// space; the first b would need 40, so the lines are [0, 3) and [3, 5).
std::vector<Line> BreakLines(const std::vector<Glyph>& g, bool wrap, float width) {
    std::vector<Line> lines;
    const int n = static_cast<int>(g.size());
    int start = 0;
    float pen = 0.0f;
    int lastBreak = -1; // a new line may start after this index
    for (int i = 0; i < n; ++i) {
        const Glyph& c = g[static_cast<size_t>(i)];
        if (c.newline) {
            // The line break belongs to the line it ends, which gives even a blank line one record
            // to take its size from.
            lines.push_back({start, i + 1});
            start = i + 1;
            pen = 0.0f;
            lastBreak = -1;
            continue;
        }
        // A wide character may start a new line without a space before it, so the position just
        // ahead of it counts as a break.
        if (c.wide && i > start) {
            lastBreak = std::max(lastBreak, i - 1);
        }
        // Spaces never trigger a wrap and may hang over the edge. The test for pen > 0 keeps the
        // first visible glyph on its line even when it is wider than the box; without it, lines
        // would be cut without taking anything in.
        if (wrap && !c.tag && !c.space && c.advance > 0 && pen > 0.0f &&
            pen + static_cast<float>(c.advance) > width) {
            // With no break opportunity on this line, the word itself is cut in front of glyph i.
            const int breakAt = lastBreak >= start ? lastBreak + 1 : i;
            lines.push_back({start, breakAt});
            start = breakAt;
            pen = 0.0f;
            lastBreak = -1;
            // The glyphs between the cut and i move to the new line, so the pen and the last break
            // have to be rebuilt from them before i is added.
            for (int k = start; k < i; ++k) {
                const Glyph& p = g[static_cast<size_t>(k)];
                pen += static_cast<float>(p.advance);
                if (p.wide && k > start) {
                    lastBreak = std::max(lastBreak, k - 1);
                }
                if (p.space || p.wide) {
                    lastBreak = k;
                }
            }
        }
        pen += static_cast<float>(c.advance);
        if (c.space || c.wide) {
            lastBreak = i;
        }
    }
    // Added even when empty, so an empty text still gives one line and a text ending in a line
    // break gets a blank last one.
    lines.push_back({start, n});
    return lines;
}

} // namespace

void TextGenerator::Invalidate() {
    verts_.clear();
    characters_.clear();
    lines_.clear();
    visibleCount_ = 0;
    extents_ = Rect();
    maxLineWidth_ = 0.0f;
    totalHeight_ = 0.0f;
}

// Lays the text out at one base size, already in scaled pixels. `fits` reports whether the result
// stayed inside the box, which Populate uses to choose a size; overflow that the settings allow
// does not clear it.
bool TextGenerator::Layout(const std::vector<char32_t>& cps, const TextGenerationSettings& s, int baseSize,
                           bool& fits) {
    Invalidate();
    sizeUsed_ = baseSize;
    const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
    const float W = s.generationExtents.x * scale;
    const float H = s.generationExtents.y * scale;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
    const std::vector<Glyph> g = Analyse(cps, s, baseSize, scale);
    const std::vector<Line> lines = BreakLines(g, wrap, W);
    fits = true;

    struct Placed {
        Line line;
        float height;
        int lineHeight;
        int ascent;
        float width;
    };
    std::vector<Placed> placed;
    float total = 0.0f;
    for (const Line& l : lines) {
        int size = 0;
        int ascent = 0;
        for (int k = l.start; k < l.end; ++k) {
            const Glyph& c = g[static_cast<size_t>(k)];
            if (!c.tag) {
                // The largest character sets the height of the whole line. Tags do not count, but
                // a line break does.
                size = std::max(size, c.size);
            }
        }
        // Reached by an empty line, one made of tags only, or one whose sizes are all 0. The
        // fallback gives the font a usable size for the line's metrics.
        if (size == 0) {
            size = l.start < static_cast<int>(g.size()) ? g[static_cast<size_t>(l.start)].size : baseSize;
            if (size == 0) {
                size = baseSize;
            }
        }
        ascent = s.font->ascent(size);
        const int lineHeight = s.font->lineHeight(size);
        const float height = static_cast<float>(lineHeight) * s.lineSpacing;
        // Whole lines are dropped, never parts of one, and the first line is kept even if it is
        // too tall. With a box of 40 and lines of 18, two lines make 36 and the third would reach
        // 54, so it is left out. The small tolerance absorbs rounding.
        if (truncate && !placed.empty() && total + height > H + 0.001f) {
            fits = false;
            break;
        }
        // Width without trailing spaces, line breaks and tags.
        float width = 0.0f;
        float pen = 0.0f;
        for (int k = l.start; k < l.end; ++k) {
            const Glyph& c = g[static_cast<size_t>(k)];
            pen += static_cast<float>(c.advance);
            if (!c.space && !c.newline && !c.tag && c.advance > 0) {
                // The width moves up to the pen only at visible glyphs, so trailing spaces do not
                // push centred or right-aligned lines aside. Advances of 10, 10 and a final space
                // of 5 give 20, not 25.
                width = pen;
            }
        }
        // Happens when a glyph that cannot be wrapped any further is wider than the box; a best
        // fit search then goes on to a smaller size.
        if (wrap && width > W) {
            fits = false;
        }
        placed.push_back({l, height, lineHeight, ascent, width});
        total += height;
    }
    // Catches a first line taller than the box, which the loop above lets through.
    if (truncate && total > H + 0.001f) {
        fits = false;
    }
    totalHeight_ = total;

    const Vec2 anchor = TextAnchorPivot(s.textAnchor);
    const float left = -s.pivot.x * W;
    const float top = (1.0f - s.pivot.y) * H;
    // Shares out the free height by the alignment. A box 100 high with pivot 0.5 has its top at
    // 50; a block of 40 aligned to the middle leaves 60 free, so it starts at 50 - 30 = 20 and
    // ends at -20. When the block is taller than the box the free height is negative, and it
    // sticks out evenly at both ends.
    float lineTop = top - (H - total) * (1.0f - anchor.y);

    // Adds four corners in the order top-left, top-right, bottom-right, bottom-left. Text copies
    // the vertices in groups of four, so nothing may be added to the list in any other number.
    auto quad = [&](float x0, float y0, float x1, float y1, Vec2 uvMin, Vec2 uvMax, Color32 color) {
        UIVertex v;
        v.color = color;
        v.position = Vec3(x0, y1, 0.0f);
        v.uv0 = Vec2(uvMin.x, uvMax.y);
        verts_.push_back(v);
        v.position = Vec3(x1, y1, 0.0f);
        v.uv0 = uvMax;
        verts_.push_back(v);
        v.position = Vec3(x1, y0, 0.0f);
        v.uv0 = Vec2(uvMax.x, uvMin.y);
        verts_.push_back(v);
        v.position = Vec3(x0, y0, 0.0f);
        v.uv0 = uvMin;
        verts_.push_back(v);
    };

    float endX = left + (W - 0.0f) * anchor.x;
    float endBaseline = lineTop - static_cast<float>(s.font->ascent(baseSize));
    Color32 endColor = Color32(s.color);
    // Starts inside out, so the first drawn glyph replaces both corners. If none is drawn, the
    // minimum stays above the maximum and the extents become an empty rectangle.
    Vec2 mn(Maths::Infinity, Maths::Infinity);
    Vec2 mx(Maths::NegativeInfinity, Maths::NegativeInfinity);
    for (const Placed& p : placed) {
        // Each line is aligned by its own width: in a box of 200, a centred line of 60 starts 70
        // to the right of the left edge.
        const float lineX = left + (W - p.width) * anchor.x;
        const float baseline = lineTop - static_cast<float>(p.ascent);
        UILineInfo info;
        info.startCharIdx = p.line.start;
        info.height = Maths::RoundToInt(p.height);
        info.topY = lineTop;
        // The extra room that line spacing adds: a line height of 20 at spacing 1.5 gives a height
        // of 30 and a leading of 10. It is negative for a spacing below 1.
        info.leading = p.height - static_cast<float>(p.lineHeight);
        lines_.push_back(info);
        float pen = 0.0f;
        for (int k = p.line.start; k < p.line.end; ++k) {
            const Glyph& c = g[static_cast<size_t>(k)];
            const float x = lineX + pen;
            UICharInfo ci;
            ci.cursorPos = Vec2(x, lineTop);
            ci.charWidth = static_cast<float>(c.advance);
            characters_.push_back(ci);
            if (c.has && !c.tag) {
                const float x0 = x + static_cast<float>(c.info.minX);
                const float x1 = x + static_cast<float>(c.info.maxX);
                const float y0 = baseline + static_cast<float>(c.info.minY);
                const float y1 = baseline + static_cast<float>(c.info.maxY);
                quad(x0, y0, x1, y1, c.info.uvBottomLeft, c.info.uvTopRight, c.color);
                mn = Vec2::Min(mn, Vec2(x0, y0));
                mx = Vec2::Max(mx, Vec2(x1, y1));
            } else {
                // A quad without area holds the place of a character that draws nothing, so the
                // vertices of placed character k start at index 4 * k.
                quad(x, baseline, x, baseline, Vec2(), Vec2(), c.color);
            }
            pen += static_cast<float>(c.advance);
            // Counts every placed character, tags, spaces and line breaks included; characters cut
            // off by truncation are missing from it.
            ++visibleCount_;
        }
        endX = lineX + pen;
        endBaseline = baseline;
        if (p.line.end > p.line.start) {
            endColor = g[static_cast<size_t>(p.line.end - 1)].color;
        }
        maxLineWidth_ = std::max(maxLineWidth_, p.width);
        lineTop -= p.height;
    }
    // A text ending in a line break puts the end of text on the next line.
    if (!placed.empty() && placed.back().line.end > placed.back().line.start &&
        g[static_cast<size_t>(placed.back().line.end - 1)].newline && fits) {
        endX = left + W * anchor.x;
        endBaseline = lineTop - static_cast<float>(s.font->ascent(baseSize));
    }
    // One more record and one more quad mark the position after the last character, so both lists
    // hold an entry beyond the visible count. Text leaves this quad out of its mesh.
    UICharInfo end;
    end.cursorPos = Vec2(endX, endBaseline + static_cast<float>(s.font->ascent(baseSize)));
    characters_.push_back(end);
    quad(endX, endBaseline, endX, endBaseline, Vec2(), Vec2(), endColor);
    extents_ = mn.x <= mx.x ? Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y) : Rect();
    return true;
}

// Returns false, with empty results, when there is no font. Otherwise it returns true even if the
// text does not fit its box.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    Invalidate();
    if (!settings.font) {
        return false;
    }
    const std::vector<char32_t> cps = Font::CodePoints(text);
    const float scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    // Rounded to whole pixels after scaling: size 14 at scale 1.5 becomes 21.
    const int size = Maths::RoundToInt(static_cast<float>(settings.fontSize) * scale);
    bool fits = true;
    if (!settings.resizeTextForBestFit) {
        return Layout(cps, settings, size, fits);
    }
    const int maxSize = Maths::RoundToInt(static_cast<float>(settings.resizeTextMaxSize) * scale);
    const int minSize = Maths::RoundToInt(static_cast<float>(settings.resizeTextMinSize) * scale);
    TextGenerationSettings fitSettings = settings;
    // Tries sizes from the largest down, with a full layout at each, so a wide range costs many
    // layouts. The settings' own font size plays no part here. Sizes given by tags do not shrink
    // along with it.
    for (int s = maxSize; s >= minSize && s > 0; --s) {
        Layout(cps, fitSettings, s, fits);
        if (fits) {
            return true;
        }
    }
    // No size fitted, or the range was empty: the smallest size is used anyway, at least 1 pixel,
    // and the overflow settings decide what is seen.
    return Layout(cps, fitSettings, std::max(minSize, 1), fits);
}

// With wrapping off, lines end only at line breaks in the text, so the result is the widest of
// those lines in scaled pixels. The call overwrites this generator's stored layout.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    s.generationExtents = Vec2::zero();
    s.pivot = Vec2::zero();
    Populate(text, s);
    return maxLineWidth_;
}

// The horizontal mode and the box width stay as given, so wrapping is counted in the height.
// Vertical overflow is allowed because truncation would drop lines from the total.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Populate(text, s);
    return totalHeight_;
}

} // namespace engine
