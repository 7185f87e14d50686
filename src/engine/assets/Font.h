#pragma once
// Character metrics for text layout, in whole pixels at a font size, and the glyph pictures that
// texts draw. Characters are Unicode code points. Three kinds of font exist:
//
// A face font reads an outline font file through FreeType. Metrics are the face's own at the
// requested pixel size (hinted advances, kerning where the face has a kerning table, ascent and
// line height). Glyphs are rendered on first use, once per (code point, size), into an Alpha8
// atlas texture the font owns (`texture()`); when the atlas is full it grows, and every text that
// uses the font is laid out again, since the glyphs' texture coordinates have changed. Characters
// the face has no glyph for are missing.
//
// The fixed font (`Fixed()`) has made-up metrics, so layouts are exact in tests:
//   narrow characters  advance = round-half-even(size / 2)
//   wide (CJK) ones    advance = size          (see IsWide)
//   line height        round-half-even(size × 1.15); ascent round-half-even(size × 0.9)
// Every glyph box is the character's whole cell, with texture coordinates (0, 0)..(1, 1) and no
// texture, so it draws as a solid block. It has every code point except control characters (below
// U+0020 and U+007F..U+009F), surrogate halves, U+FFFE/U+FFFF and values past U+10FFFF.
//
// A font built from a table (content fonts) has exactly the characters set on it, with the same
// metrics at every size, and the texture its material carries.
//
// `Default()` is the shipped face, "WenQuanYi Micro Hei"; when its file cannot be found or read it
// is the fixed font, after one warning.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vec2.h"

namespace engine {

class Material;
class Texture;
class Texture2D;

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
    // The name under which templates refer to the shipped face.
    static constexpr const char* kDefaultName = "WenQuanYi Micro Hei";
    // The file of the shipped face, looked for in the resources beside the executable
    // ("res/fonts/"), then in the system's font folder.
    static constexpr const char* kDefaultFile = "wqy-microhei.ttc";

    // A table font: no characters until SetCharacter.
    explicit Font(std::string name, int fontSize = 14);
    ~Font() override;
    std::string typeName() const override { return "Font"; }

    // The process-wide shipped face (or the fixed font when it cannot be read).
    static std::shared_ptr<Font> Default();
    // The process-wide fixed-metric font.
    static std::shared_ptr<Font> Fixed();
    // A face font from a font file (face `faceIndex` of a collection); null, with the reason in
    // `error`, when the file cannot be read as a font.
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string name, int faceIndex = 0,
                                          std::string* error = nullptr);
    // The shipped face from `path`; when it cannot be read, one warning and the fixed font.
    static std::shared_ptr<Font> FaceOrFixed(const std::string& path);
    // The built-in font a stored reference names (kDefaultName, or the fixed font's "FixedFont");
    // null for any other name.
    static std::shared_ptr<Font> BuiltIn(const std::string& name);
    // Where the shipped face's file is, or "" when it is nowhere.
    static std::string DefaultFontPath();

    // Face fonts and the fixed font follow the requested size; table fonts do not.
    bool dynamic() const { return kind_ != Kind::Table; }
    bool isFace() const { return kind_ == Kind::Face; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size > 0 ? size : 1; }

    // size 0 means the font's own size.
    int lineHeight(int size = 0) const;
    int ascent(int size = 0) const;
    bool HasCharacter(char32_t c) const;
    // For a face font this renders the glyph into the atlas when it is not there yet.
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size = 0) const;
    // The advance, or 0 for a character the font lacks.
    int Advance(char32_t c, int size = 0) const;
    // Extra pen movement between two characters (face fonts with a kerning table; else 0).
    int Kerning(char32_t left, char32_t right, int size = 0) const;
    // Renders every character of the text into the atlas at that size (face fonts).
    void RequestCharactersInTexture(std::string_view text, int size = 0);

    // The glyph atlas of a face font; else the main texture of the font's material, if any.
    std::shared_ptr<Texture> texture() const;
    // Times the atlas grew (and so moved every glyph's texture coordinates).
    int atlasGeneration() const { return atlasGeneration_; }

    // Called with the font whenever a face font's atlas grew. Returns an id for removal.
    static int AddTextureRebuiltListener(std::function<void(Font&)> listener);
    static void RemoveTextureRebuiltListener(int id);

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
    enum class Kind { Table, Fixed, Face };
    struct Face;
    struct FixedTag {};
    Font(FixedTag, std::string name, int fontSize);
    int SizeOr(int size) const { return size > 0 ? size : fontSize_; }

    Kind kind_ = Kind::Table;
    int fontSize_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int atlasGeneration_ = 0;
    std::map<char32_t, CharacterInfo> table_;
    std::shared_ptr<Material> material_;
    std::unique_ptr<Face> face_;
};

} // namespace engine
