#pragma once
// The deterministic text layout.
//
// Every character (Unicode code point) of the text gets one quad of 4 vertices, in the order
// top-left, top-right, bottom-right, bottom-left, and the layout ends with one more, empty quad at
// the final pen position. Characters the font lacks, line breaks and the characters of rich-text
// tags get empty quads (all four corners at the pen on the baseline) and do not advance the pen.
// A character's quad is its glyph box from the font, placed at the pen on its line's baseline.
//
// Rich-text tags (when enabled): <b> </b> <i> </i> <size=N> </size> <color=X> </color>
// <material=X> </material>, X optionally in quotes; colours as #RRGGBB, #RRGGBBAA or a colour name.
// Other text in angle brackets is ordinary text. <size> changes the size of what follows.
//
// Lines: a line break ends a line. With wrapping on, a character that would cross the right edge
// of the box starts a new line: the line is broken after its last space (or between wide CJK
// characters), else before that character. Spaces never wrap. Each line is as high as the font's
// line height at its largest size, times the line spacing. With vertical truncation, lines that do
// not fit the box's height are dropped (the first line is always kept) and so are their quads.
// Lines are aligned in the box by the anchor (trailing spaces do not count for a line's width).
//
// Units are pixels: font sizes and the box are multiplied by the settings' scale factor, positions
// are relative to the box's pivot.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/TextLayoutInfo.h"
#include "engine/ui/UIVertex.h"

namespace engine {

class TextGenerator {
public:
    // Lays the text out. False (and an empty layout) without a font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    void Invalidate();

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return characters_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    // Code points laid out plus the trailing one.
    int characterCount() const { return static_cast<int>(characters_.size()); }
    // Characters on the lines that fit (all of them without truncation); tags count.
    int characterCountVisible() const { return visibleCount_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The box around all quads, relative to the pivot.
    Rect rectExtents() const { return extents_; }
    // The font size used (differs from the settings' with best fit).
    int fontSizeUsedForBestFit() const { return sizeUsed_; }

    // Width of the widest line and total height, in pixels, without wrapping or truncation limits
    // of the given axis.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    bool Layout(const std::vector<char32_t>& cps, const TextGenerationSettings& settings, int baseSize,
                bool& fits);

    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> characters_;
    std::vector<UILineInfo> lines_;
    int visibleCount_ = 0;
    int sizeUsed_ = 0;
    Rect extents_;
    float maxLineWidth_ = 0.0f;
    float totalHeight_ = 0.0f;
};

} // namespace engine
