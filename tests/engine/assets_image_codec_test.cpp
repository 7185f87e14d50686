// Image decoding: every PNG colour type and depth comes out as 8-bit RGBA rows, top row first;
// JPEG grey and four-channel files come out as opaque RGB; cut or hostile files are refused.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "engine/assets/ImageCodec.h"

using engine::ImageCodec;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct PngSpec {
    const char* name;
    int width;
    int height;
    int colorType;
    int bitDepth;
    bool interlaced;
    Bytes rows;       // packed rows as stored, top row first
    Bytes palette;    // RGB triples
    Bytes trnsAlpha;  // palette alphas
    int keyGrey = -1; // grey transparency key
    Bytes expected;   // RGBA, top row first
    bool expectAlpha = false;
};

void PngAppend(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Writes a PNG with libpng itself, so every colour type the decoder must read can be made.
Bytes WritePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "png writer failed for " << s.name;
        return {};
    }
    png_set_write_fn(png, &out, PngAppend, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < s.palette.size(); i += 3) {
        palette.push_back({s.palette[i], s.palette[i + 1], s.palette[i + 2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_color_16 key{};
    if (!s.trnsAlpha.empty()) {
        png_set_tRNS(png, info, s.trnsAlpha.data(), static_cast<int>(s.trnsAlpha.size()), nullptr);
    } else if (s.keyGrey >= 0) {
        key.gray = static_cast<png_uint_16>(s.keyGrey);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const size_t stride = s.rows.size() / static_cast<size_t>(s.height);
    std::vector<png_bytep> rows;
    Bytes copy = s.rows;
    for (int y = 0; y < s.height; ++y) {
        rows.push_back(copy.data() + stride * static_cast<size_t>(y));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegOut {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

Bytes WriteJpeg(int width, int height, int components, J_COLOR_SPACE space, const Bytes& pixels) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    JpegOut out;
    jpeg_mem_dest(&c, &out.data, &out.size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    Bytes copy = pixels;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = copy.data() + static_cast<size_t>(c.next_scanline) * width * components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out.data, out.data + out.size);
    free(out.data);
    return bytes;
}

Bytes Rgba(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) {
        b.push_back(static_cast<std::uint8_t>(x));
    }
    return b;
}

} // namespace

TEST(ImageCodec, EveryPngKindDecodesToRgbaTopRowFirst) {
    const std::vector<PngSpec> cases{
        {"grey 8", 3, 2, PNG_COLOR_TYPE_GRAY, 8, false, Rgba({0, 128, 200, 255, 1, 2}), {}, {}, -1,
         Rgba({0, 0, 0, 255, 128, 128, 128, 255, 200, 200, 200, 255, 255, 255, 255, 255, 1, 1, 1, 255, 2, 2, 2, 255})},
        // Two bits a sample, three samples a row in one byte: 0..3 widen to 0, 85, 170, 255.
        {"grey 2", 3, 2, PNG_COLOR_TYPE_GRAY, 2, false, Rgba({0b00011000, 0b11100100}), {}, {}, -1,
         Rgba({0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255, 170, 170, 170, 255, 85, 85,
               85, 255})},
        {"grey 8 keyed", 3, 2, PNG_COLOR_TYPE_GRAY, 8, false, Rgba({7, 8, 7, 9, 7, 10}), {}, {}, 7,
         Rgba({7, 7, 7, 0, 8, 8, 8, 255, 7, 7, 7, 0, 9, 9, 9, 255, 7, 7, 7, 0, 10, 10, 10, 255}), true},
        {"grey alpha 8", 3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
         Rgba({10, 0, 20, 50, 30, 100, 40, 150, 50, 200, 60, 255}), {}, {}, -1,
         Rgba({10, 10, 10, 0, 20, 20, 20, 50, 30, 30, 30, 100, 40, 40, 40, 150, 50, 50, 50, 200, 60, 60, 60, 255}),
         true},
        // Sixteen-bit samples keep their high byte.
        {"rgb 16", 3, 2, PNG_COLOR_TYPE_RGB, 16, false,
         Rgba({0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x7F,
               9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1}),
         {}, {}, -1, Rgba({0x12, 0x34, 0x56, 255, 1, 2, 3, 255, 0xFF, 0, 0x80, 255, 9, 8, 7, 255, 6, 5, 4, 255, 3, 2,
                           1, 255})},
        {"palette 4 with alpha", 3, 2, PNG_COLOR_TYPE_PALETTE, 4, false, Rgba({0x01, 0x20, 0x21, 0x00}),
         Rgba({255, 0, 0, 0, 255, 0, 0, 0, 255}), Rgba({255, 64}), -1,
         Rgba({255, 0, 0, 255, 0, 255, 0, 64, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 64, 255, 0, 0, 255}), true},
        // Adam7 spreads a 3 × 2 image over several passes.
        {"rgba 8 interlaced", 3, 2, PNG_COLOR_TYPE_RGBA, 8, true,
         Rgba({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), {}, {}, -1,
         Rgba({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = WritePng(c);
        ASSERT_FALSE(file.empty());
        ImageCodec::Image image;
        ASSERT_TRUE(ImageCodec::Decode(file.data(), file.size(), image));
        EXPECT_EQ(image.kind, ImageCodec::Kind::Png);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.hasAlpha, c.expectAlpha);
        EXPECT_EQ(image.rgba, c.expected);
    }
}

TEST(ImageCodec, DamagedPngIsRefusedAndLeavesTheOutputAlone) {
    PngSpec spec{"rgba", 3, 2, PNG_COLOR_TYPE_RGBA, 8, false, Bytes(24, 77), {}, {}, -1, {}};
    const Bytes good = WritePng(spec);
    ImageCodec::Image image;
    image.width = 9;
    auto badCrc = good;
    badCrc[29] ^= 0x01; // inside IHDR's checksum
    auto cut = Bytes(good.begin(), good.end() - 20);
    auto noEnd = Bytes(good.begin(), good.end() - 12);
    for (const Bytes* bytes : {&badCrc, &cut, &noEnd}) {
        EXPECT_FALSE(ImageCodec::Decode(bytes->data(), bytes->size(), image));
        EXPECT_EQ(image.width, 9);
    }
    EXPECT_TRUE(ImageCodec::Decode(good.data(), good.size(), image));
}

TEST(ImageCodec, JpegGreyAndFourChannelFilesComeOutOpaqueRgb) {
    // Grey samples copy to the three colours.
    ImageCodec::Image grey;
    const Bytes g = WriteJpeg(8, 8, 1, JCS_GRAYSCALE, Bytes(64, 100));
    ASSERT_TRUE(ImageCodec::Decode(g.data(), g.size(), grey));
    ASSERT_EQ(grey.rgba.size(), 64u * 4);
    EXPECT_NEAR(grey.rgba[0], 100, 2);
    EXPECT_EQ(grey.rgba[0], grey.rgba[1]);
    EXPECT_EQ(grey.rgba[0], grey.rgba[2]);
    EXPECT_EQ(grey.rgba[3], 255);
    EXPECT_FALSE(grey.hasAlpha);

    // Four-channel files store inverted inks: each colour is the stored value times the stored K.
    Bytes cmyk;
    for (int i = 0; i < 64; ++i) {
        cmyk.insert(cmyk.end(), {255, 128, 0, 128});
    }
    const Bytes c = WriteJpeg(8, 8, 4, JCS_CMYK, cmyk);
    ImageCodec::Image rgb;
    ASSERT_TRUE(ImageCodec::Decode(c.data(), c.size(), rgb));
    EXPECT_NEAR(rgb.rgba[0], 128, 3);
    EXPECT_NEAR(rgb.rgba[1], 64, 3);
    EXPECT_NEAR(rgb.rgba[2], 0, 3);
    EXPECT_EQ(rgb.rgba[3], 255);
}

TEST(ImageCodec, JpegRowsRunTopDownAndACutFileIsRefused) {
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t v = y < 8 ? 240 : 16; // light top half, dark bottom half
            rgb.insert(rgb.end(), {v, v, v});
        }
    }
    const Bytes file = WriteJpeg(16, 16, 3, JCS_RGB, rgb);
    ImageCodec::Image image;
    ASSERT_TRUE(ImageCodec::Decode(file.data(), file.size(), image));
    EXPECT_EQ(image.kind, ImageCodec::Kind::Jpeg);
    EXPECT_GT(image.rgba[0], 200);                       // top-left
    EXPECT_LT(image.rgba[(15 * 16 + 15) * 4], 50);       // bottom-right

    ImageCodec::Image kept;
    const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    EXPECT_FALSE(ImageCodec::Decode(cut.data(), cut.size(), kept));
    EXPECT_TRUE(kept.rgba.empty());
}

TEST(ImageCodec, JpegLargerThanTheLimitIsRefusedFromItsHeader) {
    const Bytes file = WriteJpeg(8, 8, 3, JCS_RGB, Bytes(8 * 8 * 3, 50));
    // The first start-of-frame marker holds the height and then the width, big-endian.
    size_t sof = 0;
    for (size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    auto wide = file;
    wide[sof + 7] = 0x50; // width 0x5000 = 20480
    wide[sof + 8] = 0x00;
    ImageCodec::Image image;
    EXPECT_FALSE(ImageCodec::Decode(wide.data(), wide.size(), image));
    EXPECT_TRUE(ImageCodec::Decode(file.data(), file.size(), image));
}
