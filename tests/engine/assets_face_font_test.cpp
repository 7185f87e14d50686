// The shipped face through FreeType: its own metrics, the glyph atlas, growth of the atlas and the
// texts that follow it, and what happens without a font file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Font.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/AssetResolver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

std::shared_ptr<Font> FreshFace() {
    const std::string path = Font::DefaultFontPath();
    if (path.empty()) {
        return nullptr;
    }
    return Font::FromFile(path, "Face");
}

// The largest alpha inside a glyph's atlas rectangle.
int InkOf(const Font& font, const CharacterInfo& info) {
    auto atlas = std::dynamic_pointer_cast<Texture2D>(font.texture());
    const int x0 = static_cast<int>(info.uvBottomLeft.x * static_cast<float>(atlas->width()) + 0.5f);
    const int y0 = static_cast<int>(info.uvBottomLeft.y * static_cast<float>(atlas->height()) + 0.5f);
    const int x1 = static_cast<int>(info.uvTopRight.x * static_cast<float>(atlas->width()) + 0.5f);
    const int y1 = static_cast<int>(info.uvTopRight.y * static_cast<float>(atlas->height()) + 0.5f);
    const auto& raw = atlas->GetRawTextureData();
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ink = std::max<int>(ink, raw[static_cast<size_t>(y * atlas->width() + x)]);
        }
    }
    return ink;
}

TEST(AssetsFaceFont, DefaultIsTheShippedFaceWithItsOwnMetrics) {
    const auto font = Font::Default();
    if (!font->isFace()) {
        GTEST_SKIP() << "no " << Font::kDefaultFile << " here";
    }
    EXPECT_EQ(font->name(), Font::kDefaultName);
    EXPECT_TRUE(font->dynamic());
    auto atlas = std::dynamic_pointer_cast<Texture2D>(font->texture());
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->format(), TextureFormat::Alpha8);

    const int size = 24;
    EXPECT_GT(font->ascent(size), size / 2);
    EXPECT_LE(font->ascent(size), font->lineHeight(size));
    EXPECT_GT(font->lineHeight(size), size);
    EXPECT_GT(font->lineHeight(48), font->lineHeight(24));

    CharacterInfo a, i, zhong, space;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', a, size));
    ASSERT_TRUE(font->GetCharacterInfo(U'i', i, size));
    ASSERT_TRUE(font->GetCharacterInfo(U'\u4E2D', zhong, size));
    ASSERT_TRUE(font->GetCharacterInfo(U' ', space, size));
    // Proportional Latin, full-width ideographs.
    EXPECT_LT(i.advance, a.advance);
    EXPECT_GT(zhong.advance, a.advance);
    EXPECT_NEAR(zhong.advance, size, 2);
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.glyphWidth(), 0);
    // Glyph boxes sit on the baseline and have ink in their atlas rectangle.
    EXPECT_EQ(a.minY, 0);
    EXPECT_GT(a.maxY, size / 2);
    EXPECT_GT(InkOf(*font, a), 200);
    EXPECT_GT(InkOf(*font, zhong), 200);
    EXPECT_EQ(a.uvTopRight.x - a.uvBottomLeft.x, static_cast<float>(a.glyphWidth()) / static_cast<float>(atlas->width()));

    // A control character or a code point the face lacks is missing.
    CharacterInfo none;
    EXPECT_FALSE(font->GetCharacterInfo(U'\u0007', none, size));
    EXPECT_FALSE(font->HasCharacter(0x10FFFD));
    EXPECT_EQ(Font::Fixed()->Kerning(U'A', U'V', size), 0);
}

TEST(AssetsFaceFont, GlyphsAreRenderedOncePerCodePointAndSize) {
    const auto font = FreshFace();
    if (!font) {
        GTEST_SKIP() << "no " << Font::kDefaultFile << " here";
    }
    auto atlas = std::dynamic_pointer_cast<Texture2D>(font->texture());
    const int start = atlas->uploadCount();
    font->RequestCharactersInTexture("ab\xE4\xB8\xAD", 20);
    const int afterFirst = atlas->uploadCount();
    EXPECT_GT(afterFirst, start);
    CharacterInfo first, again;
    ASSERT_TRUE(font->GetCharacterInfo(U'a', first, 20));
    font->RequestCharactersInTexture("ba\xE4\xB8\xAD", 20);
    ASSERT_TRUE(font->GetCharacterInfo(U'a', again, 20));
    EXPECT_EQ(atlas->uploadCount(), afterFirst); // nothing new: the atlas is untouched
    EXPECT_EQ(first.uvBottomLeft, again.uvBottomLeft);
    // Another size is another glyph.
    CharacterInfo bigger;
    ASSERT_TRUE(font->GetCharacterInfo(U'a', bigger, 40));
    EXPECT_GT(atlas->uploadCount(), afterFirst);
    EXPECT_NE(bigger.uvBottomLeft, first.uvBottomLeft);
    EXPECT_GT(bigger.glyphHeight(), first.glyphHeight());
}

class FaceFontTextTest : public vtest::EngineTest {};

TEST_F(FaceFontTextTest, AGrownAtlasKeepsGlyphsAndRebuildsItsTexts) {
    const auto font = FreshFace();
    if (!font) {
        GTEST_SKIP() << "no " << Font::kDefaultFile << " here";
    }
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* o = SceneObject::Create("Label");
    Text* text = o->AddComponent<Text>();
    o->transform()->SetParent(canvas->transform(), false);
    text->rectTransform()->setSizeDelta(Vec2(400, 100));
    text->setFont(font);
    text->setFontSize(30);
    text->setText("Hi");
    EXPECT_EQ(text->mainTexture(), font->texture());
    text->mesh();
    EXPECT_FALSE(text->verticesDirty());

    CharacterInfo before;
    ASSERT_TRUE(font->GetCharacterInfo(U'H', before, 30));
    const int inkBefore = InkOf(*font, before);
    auto atlas = std::dynamic_pointer_cast<Texture2D>(font->texture());
    const int width = atlas->width();
    const int height = atlas->height();

    // Large ideographs until the atlas has to grow.
    char32_t c = 0x4E00;
    while (font->atlasGeneration() == 0 && c < 0x4E00 + 400) {
        CharacterInfo info;
        font->GetCharacterInfo(c++, info, 96);
    }
    ASSERT_EQ(font->atlasGeneration(), 1);
    EXPECT_EQ(atlas->width() * atlas->height(), width * height * 2);
    EXPECT_TRUE(text->verticesDirty());

    CharacterInfo after;
    ASSERT_TRUE(font->GetCharacterInfo(U'H', after, 30));
    EXPECT_EQ(InkOf(*font, after), inkBefore);
    EXPECT_EQ(after.glyphWidth(), before.glyphWidth());
    // The rebuilt text carries the moved texture coordinates.
    UIVertex v;
    text->mesh().PopulateUIVertex(v, 3); // bottom-left of 'H'
    EXPECT_FLOAT_EQ(v.uv0.x, after.uvBottomLeft.x);
    EXPECT_FLOAT_EQ(v.uv0.y, after.uvBottomLeft.y);
}

TEST(AssetsFaceFont, TemplatesFindTheBuiltInFontsByName) {
    // With no resolver at all, as before any bundle loaded.
    AssetResolver::Set(nullptr);
    EXPECT_EQ(AssetResolver::Find(Font::kDefaultName, "", "Font"), Font::Default());
    EXPECT_EQ(AssetResolver::Find("FixedFont", "", "Font"), Font::Fixed());
    vtest::LogCapture log;
    EXPECT_EQ(AssetResolver::Find(Font::kDefaultName, "", "Texture2D"), nullptr); // only as a font
    EXPECT_EQ(AssetResolver::Find("Arial", "", "Font"), nullptr);
    EXPECT_EQ(Font::BuiltIn("Arial"), nullptr);
}

TEST(AssetsFaceFont, WithoutTheFaceTextsUseTheFixedFontAfterOneWarning) {
    vtest::LogCapture log;
    EXPECT_EQ(Font::FaceOrFixed(""), Font::Fixed());
    EXPECT_EQ(log.count("unavailable"), 1u);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, Font::kDefaultName));
    const std::string path = Font::DefaultFontPath();
    if (!path.empty()) {
        const auto face = Font::FaceOrFixed(path);
        EXPECT_TRUE(face->isFace());
        EXPECT_EQ(log.count("unavailable"), 1u);
    }
}

TEST(AssetsFaceFont, AMissingOrBrokenFileGivesNoFont) {
    vtest::TempDir dir;
    vtest::WriteFile(dir.file("broken.ttf"), "not a font at all");
    const std::string cases[] = {dir.file("absent.ttf"), dir.file("broken.ttf")};
    for (const std::string& path : cases) {
        std::string error;
        EXPECT_EQ(Font::FromFile(path, "X", 0, &error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

} // namespace
