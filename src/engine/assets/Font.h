#pragma once
// Character metrics for text layout, in whole pixels at a font size. Characters are Unicode code
// points.
//
// The built-in default font is dynamic (metrics follow the requested size) and has fixed
// advances, so layouts are exact:
//   narrow characters  advance = round-half-even(size / 2)
//   wide (CJK) ones    advance = size          (see IsWide)
//   line height        round-half-even(size × 1.15); ascent round-half-even(size × 0.9)
// It has every code point except control characters (below U+0020 and U+007F..U+009F), surrogate
// halves, U+FFFE/U+FFFF and values past U+10FFFF; for those GetCharacterInfo returns false.
//
// A font built from a table (content fonts) has exactly the characters set on it, with the same
// metrics at every size.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vec2.h"

namespace engine {

class Material;

struct CharacterInfo {
    char32_t index = 0; // the code point
    int size = 0;       // the size the metrics are for
    int advance = 0;    // pen movement after the character
    // Glyph box relative to the pen on the baseline.
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    // Glyph's place in the font texture (zero for fonts without one).
    Vec2 uvBottomLeft;
    Vec2 uvTopRight;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
};

class Font : public Asset {
public:
    // A table font: no characters until SetCharacter.
    explicit Font(std::string name, int fontSize = 14);
    ~Font() override;
    std::string typeName() const override { return "Font"; }

    // The process-wide built-in font.
    static std::shared_ptr<Font> Default();

    bool dynamic() const { return dynamic_; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size > 0 ? size : 1; }

    // size 0 means the font's own size.
    int lineHeight(int size = 0) const;
    int ascent(int size = 0) const;
    bool HasCharacter(char32_t c) const;
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size = 0) const;
    // The advance, or 0 for a character the font lacks.
    int Advance(char32_t c, int size = 0) const;
    // Dynamic fonts render glyphs on demand; metrics need nothing, so this only exists for callers.
    void RequestCharactersInTexture(std::string_view /*text*/, int /*size*/ = 0) {}

    // Table fonts.
    void SetCharacter(const CharacterInfo& info);
    void SetLineHeight(int lineHeight) { lineHeight_ = lineHeight; }
    void SetAscent(int ascent) { ascent_ = ascent; }

    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // East Asian wide and full-width characters: Hangul Jamo, CJK radicals to Yi (U+2E80..U+A4CF,
    // except U+303F), Hangul syllables, CJK compatibility ideographs and forms, full-width forms
    // (U+FF00..U+FF60, U+FFE0..U+FFE6) and the supplementary ideograph planes.
    static bool IsWide(char32_t c);
    // Code points of UTF-8 text; each byte of an invalid sequence gives U+FFFD.
    static std::vector<char32_t> CodePoints(std::string_view utf8);

private:
    struct DynamicTag {};
    Font(DynamicTag, std::string name, int fontSize);
    int SizeOr(int size) const { return size > 0 ? size : fontSize_; }

    bool dynamic_ = false;
    int fontSize_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    std::map<char32_t, CharacterInfo> table_;
    std::shared_ptr<Material> material_;
};

} // namespace engine
