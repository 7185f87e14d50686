// The fixed font's metrics, table fonts, and UTF-8 to code points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Font.h"

using namespace engine;

namespace {

// One expected lookup. For characters the font lacks, has is false and the advance is 0.
struct AdvanceCase {
    char32_t c;
    int size;
    bool has;
    int advance;
};

TEST(AssetsFont, FixedFontAdvances) {
    const AdvanceCase cases[] = {
        {U'A', 14, true, 7},       {U' ', 14, true, 7},
        {U'~', 20, true, 10},      {U'A', 15, true, 8},
        {U'A', 13, true, 6},                                  // halves round to even
        {U'\u00E9', 14, true, 7},  {U'\u0416', 14, true, 7},  // Latin-1 and Cyrillic are narrow
        {U'\u4E2D', 14, true, 14}, {U'\u4E2D', 15, true, 15}, // CJK ideographs are twice as wide
        {U'\u3042', 20, true, 20}, {U'\uAC00', 20, true, 20}, // kana, Hangul syllables
        {U'\uFF01', 20, true, 20}, {U'\uFF61', 20, true, 10}, // full-width vs half-width forms
        {U'\u303F', 20, true, 10}, {U'\U00020000', 20, true, 20},
        {U'\n', 14, false, 0},     {U'\t', 14, false, 0},
        {U'\u0085', 14, false, 0}, {0xD800, 14, false, 0},
        {0xFFFF, 14, false, 0},    {0x110000, 14, false, 0},
        {U'A', 0, true, 7}, // 0 means the font's own size (14)
    };
    const auto font = Font::Fixed();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->dynamic());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "U+" << std::hex << static_cast<unsigned>(c.c) << std::dec << " size " << c.size);
        CharacterInfo info;
        EXPECT_EQ(font->GetCharacterInfo(c.c, info, c.size), c.has);
        EXPECT_EQ(font->HasCharacter(c.c), c.has);
        EXPECT_EQ(font->Advance(c.c, c.size), c.advance);
        if (c.has) {
            EXPECT_EQ(info.index, c.c);
            EXPECT_EQ(info.advance, c.advance);
            EXPECT_EQ(info.glyphWidth(), c.advance);
            EXPECT_EQ(info.glyphHeight(), font->lineHeight(c.size));
        }
    }
}

TEST(AssetsFont, FixedFontLineMetrics) {
    const auto font = Font::Fixed();
    const int sizes[][3] = {{14, 16, 13}, {20, 23, 18}, {24, 28, 22}, {0, 16, 13}};
    for (const auto& s : sizes) {
        EXPECT_EQ(font->lineHeight(s[0]), s[1]) << s[0];
        EXPECT_EQ(font->ascent(s[0]), s[2]) << s[0];
    }
    EXPECT_EQ(Font::Fixed(), font);
}

TEST(AssetsFont, TableFontHasOnlyItsCharacters) {
    // A table font has only the characters set on it, and its metrics do not scale: at 60, twice
    // its own size, the advance is still 12.
    Font f("Digits", 30);
    EXPECT_FALSE(f.dynamic());
    CharacterInfo one;
    one.index = U'1';
    one.advance = 12;
    one.maxX = 10;
    one.maxY = 20;
    f.SetCharacter(one);
    f.SetLineHeight(33);
    CharacterInfo info;
    EXPECT_TRUE(f.GetCharacterInfo(U'1', info, 60)); // same metrics at any size
    EXPECT_EQ(info.advance, 12);
    EXPECT_FALSE(f.HasCharacter(U'2'));
    // A missing character takes no width.
    EXPECT_EQ(f.Advance(U'2'), 0);
    EXPECT_EQ(f.lineHeight(60), 33);
}

TEST(AssetsFont, CodePointsOfUtf8) {
    struct Case {
        std::string text;
        std::vector<char32_t> cps;
    };
    // Well-formed input gives one code point per sequence: E4 B8 AD becomes 0x4E2D. In the
    // malformed rows each bad byte gives its own U+FFFD, so four bytes past the limit give four,
    // and decoding resumes at the next byte, as the z shows.
    const Case cases[] = {
        {"", {}},
        {"ab", {U'a', U'b'}},
        {"\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}},
        {"\xF0\x9F\x98\x80!", {0x1F600, U'!'}},
        {"\xC3\xA9", {0xE9}},
        {"\xC3", {0xFFFD}},                                     // cut inside a character
        {"\x80z", {0xFFFD, U'z'}},                              // stray continuation byte
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                         // overlong form
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},             // encoded surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}, // past U+10FFFF
    };
    for (const auto& c : cases) {
        // The text is printed in escaped form, since broken UTF-8 could garble the failure
        // message.
        EXPECT_EQ(Font::CodePoints(c.text), c.cps) << ::testing::PrintToString(c.text);
    }
}

} // namespace
