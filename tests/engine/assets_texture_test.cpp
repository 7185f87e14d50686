// Textures: pixel formats, wrap modes at the edges, uploads, PNG/JPEG, render-texture read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/math_printers.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Writes pixels into textures and reads them back by every route: single pixels, blocks, raw
// bytes, PNG and JPEG files, and the active render target. Float results are compared through
// Near, since 8-bit storage and filtering rarely give exact decimals, while 32-bit colours are
// compared exactly. A refused call returns false or an empty result and must leave size and pixels
// as they were, so many tests read the texture again after a failure. The table tests build a new
// texture for each case, so no case sees another's writes.
bool Near(Color a, Color b, float eps = 1e-6f) {
    return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
           std::fabs(a.a - b.a) <= eps;
}

// One row of the format table: the colour written, the colour expected back after the format has
// dropped or clamped what it can't hold, and the bytes per pixel.
struct FormatCase {
    TextureFormat format;
    Color written;
    Color read;
    int bytes;
};

TEST(AssetsTexture, FormatsKeepWhatTheirChannelsHold) {
    // One channel lies above 1 and one below 0, which separates the formats that clamp from the
    // float formats that keep such values.
    const Color in{0.2f, 0.6f, 1.5f, -0.25f};
    // 0.2 becomes 51 and 0.6 becomes 153, while 1.5 is cut to 255 and -0.25 to 0.
    const Color in8 = Color32(in); // 8-bit formats clamp and round
    // Channels a format lacks read as fixed values: alpha 1 for RGB24 and RFloat, white for
    // Alpha8, and 0 for green and blue in RFloat. The alpha of 0.5 is 127.5 in bytes and rounds up
    // to 128.
    const FormatCase cases[] = {
        {TextureFormat::RGBA32, in, in8, 4},
        {TextureFormat::ARGB32, in, in8, 4},
        {TextureFormat::RGB24, in, Color(in8.r, in8.g, in8.b, 1.0f), 3},
        {TextureFormat::Alpha8, Color(0.1f, 0.1f, 0.1f, 0.5f), Color(1.0f, 1.0f, 1.0f, 128.0f / 255.0f), 1},
        {TextureFormat::RGBAFloat, in, in, 16},
        {TextureFormat::RFloat, in, Color(0.2f, 0.0f, 0.0f, 1.0f), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        Texture2D t(3, 2, c.format, false);
        // Without mip levels the raw data is exactly width times height times bytes per pixel,
        // with no row padding.
        EXPECT_EQ(t.GetRawTextureData().size(), static_cast<size_t>(3 * 2 * c.bytes));
        t.SetPixel(2, 1, c.written);
        EXPECT_PRED2([](Color a, Color b) { return Near(a, b); }, t.GetPixel(2, 1), c.read);
        // 32-bit access agrees with the float view.
        EXPECT_EQ(t.GetPixels32()[5], Color32(c.read));
        // Every format survives a 32-bit round trip of what it can hold.
        auto px = t.GetPixels32();
        Texture2D u(3, 2, c.format, false);
        ASSERT_TRUE(u.SetPixels32(px));
        EXPECT_EQ(u.GetPixels32(), px);
    }
}

TEST(AssetsTexture, ArgbStoresAlphaFirst) {
    Texture2D t(1, 1, TextureFormat::ARGB32, false);
    t.SetPixels32({Color32{10, 20, 30, 40}});
    // Raw bytes follow the format's own channel order, not that of Color32, so code that reads raw
    // data has to know the format.
    const auto& raw = t.GetRawTextureData();
    EXPECT_EQ((std::vector<std::uint8_t>(raw.begin(), raw.end())),
              (std::vector<std::uint8_t>{40, 10, 20, 30}));
}

// One row of the wrap table: a coordinate and the texel it must land on.
struct WrapCase {
    TextureWrapMode mode;
    int coord;
    int expected; // on a 4-texel axis
};

TEST(AssetsTexture, SinglePixelsOutsideWrapPerMode) {
    // Repeat takes the remainder and keeps it positive, so -9 gives 3. Mirror runs 0 1 2 3 3 2 1 0
    // and starts over at 8, so 5 gives 2. MirrorOnce reflects negative coordinates about the edge,
    // -3 giving 2, and clamps beyond that, so -9 and 6 both give 3.
    const WrapCase cases[] = {
        {TextureWrapMode::Clamp, -1, 0},      {TextureWrapMode::Clamp, 4, 3},
        {TextureWrapMode::Clamp, 100, 3},     {TextureWrapMode::Repeat, -1, 3},
        {TextureWrapMode::Repeat, 4, 0},      {TextureWrapMode::Repeat, -9, 3},
        {TextureWrapMode::Mirror, 4, 3},      {TextureWrapMode::Mirror, 5, 2},
        {TextureWrapMode::Mirror, -1, 0},     {TextureWrapMode::Mirror, 8, 0},
        {TextureWrapMode::MirrorOnce, -1, 0}, {TextureWrapMode::MirrorOnce, -3, 2},
        {TextureWrapMode::MirrorOnce, -9, 3}, {TextureWrapMode::MirrorOnce, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " coord " << c.coord);
        Texture2D t(4, 4, TextureFormat::RGBA32, false);
        for (int x = 0; x < 4; ++x) {
            // Each texel's red is ten times its x, so the value read tells which texel was hit.
            t.SetPixel(x, 0, Color32{static_cast<std::uint8_t>(x * 10), 0, 0, 255});
        }
        t.setWrapMode(c.mode);
        // The read has to come before the write below, which overwrites the texel it checks.
        EXPECT_EQ(Color32(t.GetPixel(c.coord, 0)).r, c.expected * 10);
        // Writes wrap the same way.
        t.SetPixel(c.coord, 0, Color32{200, 0, 0, 255});
        EXPECT_EQ(Color32(t.GetPixel(c.expected, 0)).r, 200);
    }
}

TEST(AssetsTexture, WrapModesApplyPerAxis) {
    Texture2D t(2, 2, TextureFormat::RGBA32, false);
    // Row 0 holds 1 and 2, row 1 holds 3 and 4.
    t.SetPixels32({Color32{1, 0, 0, 0}, Color32{2, 0, 0, 0}, Color32{3, 0, 0, 0}, Color32{4, 0, 0, 0}});
    t.setWrapModeU(TextureWrapMode::Repeat);
    t.setWrapModeV(TextureWrapMode::Clamp);
    EXPECT_EQ(Color32(t.GetPixel(2, 5)).r, 3); // x wraps to 0, y clamps to 1
    // x repeats to 1 and y clamps to 0, which is the second pixel of row 0.
    EXPECT_EQ(Color32(t.GetPixel(-1, -1)).r, 2);
}

TEST(AssetsTexture, BlocksMustLieInside) {
    vtest::LogCapture log;
    Texture2D t(4, 4, TextureFormat::RGBA32, false);
    // The block starts at x = 3 and is 2 wide, so it would end at 5 on a 4-wide texture. A block
    // partly outside is refused whole, not clipped.
    EXPECT_FALSE(t.SetPixels(3, 3, 2, 1, std::vector<Color>(2, Color::red())));
    EXPECT_FALSE(t.SetPixels(-1, 0, 1, 1, {Color::red()}));
    EXPECT_TRUE(t.GetPixels(2, 2, 3, 3).empty());
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(15))); // too few for the whole texture
    EXPECT_EQ(log.count("out of bounds"), 3u);
    EXPECT_TRUE(log.contains("invalid number of pixels"));
    // The refused block covered this pixel, which must still have its initial value.
    EXPECT_EQ(t.GetPixel(3, 3), Color());

    // Colours fill the block row by row: (1, 2), (2, 2), then (1, 3), (2, 3).
    ASSERT_TRUE(t.SetPixels(1, 2, 2, 2, {Color::red(), Color::green(), Color::blue(), Color::white()}));
    EXPECT_EQ(t.GetPixel(1, 2), Color::red());
    EXPECT_EQ(t.GetPixel(2, 2), Color::green());
    EXPECT_EQ(t.GetPixel(1, 3), Color::blue());
    EXPECT_EQ(t.GetPixels(1, 2, 2, 2),
              (std::vector<Color>{Color::red(), Color::green(), Color::blue(), Color::white()}));
}

TEST(AssetsTexture, ApplyCountsUploadsAndCanDropReadAccess) {
    vtest::LogCapture log;
    Texture2D t(2, 2);
    EXPECT_EQ(t.uploadCount(), 0);
    t.SetPixel(0, 0, Color::red());
    EXPECT_EQ(t.uploadCount(), 0); // writes stay in memory until applied
    t.Apply();
    t.Apply(false);
    EXPECT_EQ(t.uploadCount(), 2);
    // The second argument gives up read access after the upload, so this call is still counted.
    // Afterwards reads return a default colour and encoding returns nothing.
    t.Apply(true, true);
    EXPECT_EQ(t.uploadCount(), 3);
    EXPECT_FALSE(t.isReadable());
    EXPECT_EQ(t.GetPixel(0, 0), Color());
    EXPECT_TRUE(t.EncodeToPNG().empty());
    EXPECT_TRUE(log.contains("is not readable"));
}

TEST(AssetsTexture, MipCountAndResize) {
    Texture2D t(256, 64, TextureFormat::RGBA32, true);
    // The longer side decides: halving 256 down to 1 passes through nine sizes, counting both
    // ends.
    EXPECT_EQ(t.mipmapCount(), 9);
    Texture2D flat(256, 64, TextureFormat::RGBA32, false);
    EXPECT_EQ(flat.mipmapCount(), 1);
    ASSERT_TRUE(t.Resize(5, 3));
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.height(), 3);
    // GetPixels returns the full-size level alone, 5 * 3 pixels, although the texture was made
    // with mip levels.
    EXPECT_EQ(t.GetPixels().size(), 15u);
    vtest::LogCapture log;
    EXPECT_FALSE(t.Resize(-1, 3));
    EXPECT_EQ(t.width(), 5);
}

TEST(AssetsTexture, PngRoundTripKeepsPixelsAndRowOrder) {
    Texture2D t(3, 2, TextureFormat::RGBA32, false);
    // All six pixels differ, so flipped rows or swapped channels would be noticed. The blue one
    // has alpha 0 and must still keep its colour.
    const std::vector<Color32> px{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                                  {10, 20, 30, 40}, {1, 2, 3, 4},     {250, 251, 252, 253}};
    t.SetPixels32(px);
    const auto png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Starts with another size and format, both of which LoadImage has to replace.
    Texture2D back(1, 1, TextureFormat::RGB24, false);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_EQ(back.GetPixels32(), px);
    EXPECT_EQ(back.uploadCount(), 1); // loading applies
}

TEST(AssetsTexture, FloatTextureEncodesClamped) {
    Texture2D t(1, 1, TextureFormat::RGBAFloat, false);
    // PNG output is 8-bit here: 2.0 is cut to 255, -1.0 to 0, and 0.5 rounds to 128.
    t.SetPixel(0, 0, Color(2.0f, -1.0f, 0.5f, 1.0f));
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(t.EncodeToPNG()));
    EXPECT_EQ(back.GetPixels32()[0], (Color32{255, 0, 128, 255}));
}

TEST(AssetsTexture, JpegDecodesApproximatelyAsRgb) {
    Texture2D t(8, 8, TextureFormat::RGBA32, false);
    // A single flat colour keeps the compression loss small, so a tolerance of 0.02, about five
    // byte steps, is enough. JPEG has no alpha, so the 0.3 is lost and reads back as 1.
    t.SetPixels(std::vector<Color>(64, Color(0.8f, 0.4f, 0.2f, 0.3f)));
    const auto jpg = t.EncodeToJPG(100);
    ASSERT_GE(jpg.size(), 3u);
    // FF D8 is the marker that opens every JPEG file.
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(jpg));
    EXPECT_EQ(back.format(), TextureFormat::RGB24);
    const Color c = back.GetPixel(4, 4);
    EXPECT_NEAR(c.r, 0.8f, 0.02f);
    EXPECT_NEAR(c.g, 0.4f, 0.02f);
    EXPECT_NEAR(c.b, 0.2f, 0.02f);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(AssetsTexture, BadImageBytesLeaveTheTextureAlone) {
    Texture2D t(2, 3);
    // This pixel is the witness that a failed load leaves the contents alone.
    t.SetPixel(1, 1, Color::red());
    Texture2D good(4, 4);
    auto png = good.EncodeToPNG();
    // The inputs fail at different stages: no bytes, an unsupported format, a PNG cut off inside
    // its header chunk, and a JPEG with nothing after its markers.
    const std::vector<std::vector<std::uint8_t>> bad{
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 20), // truncated PNG
        {0xFF, 0xD8, 0xFF, 0x00},                                 // JPEG marker, no image
    };
    for (const auto& bytes : bad) {
        EXPECT_FALSE(t.LoadImage(bytes));
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.height(), 3);
        EXPECT_EQ(t.GetPixel(1, 1), Color::red());
    }
    // A failed load must not count as an upload either.
    EXPECT_EQ(t.uploadCount(), 0);
}

TEST(AssetsTexture, HostileImageHeadersAreRefusedBeforeDecoding) {
    Texture2D good(2, 2);
    const auto png = good.EncodeToPNG();
    // The signature takes 8 bytes and the IHDR chunk 25, so the next chunk starts at 33 with its
    // length and has its type at 37. The patches below rely on these offsets, with the width at 16
    // and the height at 20.
    ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT"); // IHDR is the first chunk
    // Writes a number with its highest byte first, the order PNG uses: the shift goes 24, 16, 8,
    // 0.
    auto put32 = [](std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        }
    };
    // A chunk that claims more bytes than the file has (the decoder would reserve them up front).
    auto longChunk = png;
    put32(longChunk, 33, 0x7FFFFFF0u);
    // Sizes past the limits, with the same tiny pixel data.
    auto wide = png;
    put32(wide, 16, 20000);
    // Each side is half of the width tried above, but together they ask for 100 million pixels.
    auto huge = png;
    put32(huge, 16, 10000);
    put32(huge, 20, 10000);
    Texture2D t(2, 2);
    for (const auto* bytes : {&longChunk, &wide, &huge}) {
        EXPECT_FALSE(t.LoadImage(*bytes));
        EXPECT_EQ(t.width(), 2);
    }
    // The unpatched bytes load, so the refusals above come from the patched fields.
    EXPECT_TRUE(t.LoadImage(png));
}

TEST(AssetsTexture, BilinearSamplesBetweenTexelCentres) {
    Texture2D t(2, 1, TextureFormat::RGBAFloat, false);
    // With two texels the centres lie at u = 0.25 and 0.75. u = 1.0 falls past the last centre;
    // clamping gives the last texel, where repeating would blend in the first.
    t.setWrapMode(TextureWrapMode::Clamp);
    t.SetPixels({Color(0, 0, 0, 0), Color(1, 1, 1, 1)});
    EXPECT_PRED2([](Color a, Color b) { return Near(a, b); }, t.GetPixelBilinear(0.25f, 0.5f),
                 Color(0, 0, 0, 0));
    EXPECT_PRED2([](Color a, Color b) { return Near(a, b); }, t.GetPixelBilinear(0.5f, 0.5f),
                 Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_PRED2([](Color a, Color b) { return Near(a, b); }, t.GetPixelBilinear(1.0f, 0.5f),
                 Color(1, 1, 1, 1));
}

TEST(AssetsTexture, CopyIsIndependent) {
    auto a = std::make_shared<Texture2D>(2, 2);
    a->setName("tex");
    a->SetPixel(0, 0, Color::red());
    Texture2D b(*a);
    b.SetPixel(0, 0, Color::blue());
    EXPECT_EQ(a->GetPixel(0, 0), Color::red());
    EXPECT_EQ(b.name(), "tex");
    EXPECT_NE(b.instanceId(), a->instanceId());
}

// The active target and the count of temporaries are static state of RenderTexture, shared by the
// tests on this fixture.
class AssetsRenderTexture : public vtest::EngineTest {};

TEST_F(AssetsRenderTexture, ReadPixelsCopiesFromTheActiveTarget) {
    auto rt = std::make_shared<RenderTexture>(4, 4, 24);
    EXPECT_FALSE(rt->IsCreated());
    rt->Fill(Color32{9, 9, 9, 255}); // first use creates it
    EXPECT_TRUE(rt->IsCreated());
    rt->SetPixel(1, 2, Color32{200, 100, 50, 255});
    // ReadPixels is given no source, so the target has to be made active first.
    RenderTexture::setActive(rt);

    Texture2D t(3, 3, TextureFormat::RGBA32, false);
    // Rows 2 and 3 of the source land in rows 0 and 1. The third row would come from row 4, which
    // does not exist, so row 2 of the texture keeps its zeros.
    t.ReadPixels(Rect(1, 2, 3, 3), 0, 0); // partly outside the source: that part is skipped
    EXPECT_EQ(t.GetPixels32()[0], (Color32{200, 100, 50, 255}));
    EXPECT_EQ(t.GetPixels32()[1], (Color32{9, 9, 9, 255}));
    EXPECT_EQ(Color32(t.GetPixel(0, 2)), (Color32{0, 0, 0, 0}));

    // Release drops the contents: after Create the pixel written earlier reads as zero.
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(rt->Create());
    EXPECT_EQ(rt->GetPixel(1, 2), (Color32{0, 0, 0, 0}));

    vtest::LogCapture log;
    // The size is fixed while the target exists, and this one has just been created again.
    EXPECT_FALSE(rt->SetSize(8, 8));
    EXPECT_TRUE(log.contains("already created"));
}

TEST_F(AssetsRenderTexture, TemporariesAreHandedBackAndActiveReadsNullWhenFreed) {
    auto tmp = RenderTexture::GetTemporary(16, 8, -1);
    EXPECT_EQ(RenderTexture::temporaryCount(), 1);
    EXPECT_TRUE(tmp->IsCreated());
    RenderTexture::setActive(tmp);
    EXPECT_TRUE(RenderTexture::active());
    // Handing it back lowers the count, but tmp still owns the object.
    RenderTexture::ReleaseTemporary(tmp);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
    // The active target is not an owner, so freeing the last reference makes active() read null
    // instead of dangling.
    tmp.reset();
    EXPECT_FALSE(RenderTexture::active()); // the target was freed with its last owner
}

TEST(AssetsSprite, CreateTakesANormalisedPivot) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex, Rect(0, 0, 200, 100), Vec2(0.5f, 0.5f), 100.0f);
    ASSERT_TRUE(s);
    // The pivot is given as a fraction of the rectangle and stored in pixels: half of 200 by 100
    // is (100, 50). At 100 pixels per unit the sprite is 2 by 1 units, centred on its pivot.
    EXPECT_EQ(s->pivot(), Vec2(100.0f, 50.0f));
    EXPECT_EQ(s->bounds().size(), Vec3(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(s->bounds().center, Vec3(0.0f, 0.0f, 0.0f));
    auto part = Sprite::Create(tex, Rect(50, 0, 100, 50), Vec2(0, 0), 50.0f, Vec4(10, 0, 10, 0));
    ASSERT_TRUE(part);
    // The rectangle spans x 50 to 150 of 200 and y 0 to 50 of 100. The inner area moves in by the
    // 10-pixel borders, to 60 and 140, which gives 0.3 and 0.7.
    EXPECT_EQ(part->outerUV(), Vec4(0.25f, 0.0f, 0.75f, 0.5f));
    EXPECT_EQ(part->innerUV(), Vec4(0.3f, 0.0f, 0.7f, 0.5f));

    vtest::LogCapture log;
    EXPECT_FALSE(Sprite::Create(nullptr, Rect(0, 0, 1, 1), Vec2()));
    // This rectangle would reach x = 250 on a texture 200 wide. The next call is refused for its
    // zero pixels per unit, which the size would be divided by.
    EXPECT_FALSE(Sprite::Create(tex, Rect(150, 0, 100, 10), Vec2()));
    EXPECT_FALSE(Sprite::Create(tex, Rect(0, 0, 10, 10), Vec2(), 0.0f));
}

} // namespace
