// Texture files: PNG through SaveTexture and OpenEXR through SaveLightMap, read back; replacing an
// existing file, and failures that leave it alone.
#include <gtest/gtest.h>

#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/assets/Texture2D.h"
#include "support/TestSupport.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;
using Ostrel::Util;

namespace {

// Saves small textures with SaveTexture and SaveLightMap and reads the files back through an
// independent path: the engine's own image loader for PNG, the OpenEXR library for light maps.
// Each successful save starts with a file already at the target, so replacement is covered as
// well. The fixture's helper lists whatever else sits in the test folder, which shows whether a
// save, good or failed, left a stray file behind.
class UtilFilesTest : public vtest::EngineTest {
public:
    // Files in the test folder other than `keep`.
    std::vector<std::string> Others(const std::string& keep) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(temp().path())) {
            if (e.path().filename() != keep) {
                out.push_back(e.path().filename().string());
            }
        }
        return out;
    }
};

} // namespace

TEST_F(UtilFilesTest, SaveTextureWritesAPngThatReadsBack) {
    Texture2D tex(3, 2, TextureFormat::RGBA32, false);
    // The alpha values differ, and the blue pixel has alpha 0. It must still come back with blue
    // 255, so colour may not be multiplied by alpha on the way.
    const std::vector<Color32> pixels{{255, 0, 0, 255}, {0, 255, 0, 128},    {0, 0, 255, 0},
                                      {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};
    ASSERT_TRUE(tex.SetPixels32(pixels));
    const std::string path = temp().file("shot.png");
    vtest::WriteFile(path, "old content");

    Util::SaveTexture(&tex, path);
    const std::string bytes = vtest::ReadFile(path);
    // Stops here on a short file, before the signature and the decoder are tried.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Starts at 1 x 1, so the 3 x 2 size checked below can only come from the loaded image.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    const auto got = back.GetPixels32();
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(got[i].r, pixels[i].r) << i;
        EXPECT_EQ(got[i].g, pixels[i].g) << i;
        EXPECT_EQ(got[i].b, pixels[i].b) << i;
        EXPECT_EQ(got[i].a, pixels[i].a) << i;
    }
    EXPECT_TRUE(Others("shot.png").empty()); // no temporary file left
}

TEST_F(UtilFilesTest, SaveFailuresRaiseAndLeaveTheOldFile) {
    Texture2D tex(2, 2, TextureFormat::RGBA32, false);
    // The parent folders do not exist and the save is expected to fail rather than create them.
    const std::string missingFolder = temp().file("no/such/folder/out.png");
    EXPECT_THROW(Util::SaveTexture(&tex, missingFolder), std::runtime_error);
    EXPECT_THROW(Util::SaveLightMap(&tex, missingFolder), std::runtime_error);

    const std::string path = temp().file("keep.png");
    vtest::WriteFile(path, "old content");
    Texture2D locked(2, 2, TextureFormat::RGBA32, false);
    // The second argument gives up the readable copy of the pixels, so both savers fail at
    // fetching them, with a valid path.
    locked.Apply(false, true); // no longer readable
    EXPECT_THROW(Util::SaveTexture(&locked, path), std::runtime_error);
    EXPECT_THROW(Util::SaveLightMap(&locked, path), std::runtime_error);
    EXPECT_EQ(vtest::ReadFile(path), "old content");
    // The indexed name is evaluated when the check fails, and then the list has at least one
    // entry, so indexing an empty list does not arise.
    EXPECT_TRUE(Others("keep.png").empty()) << Others("keep.png")[0];
    // A null texture is reported as a bad argument, distinct from the runtime errors for a failed
    // save.
    EXPECT_THROW(Util::SaveTexture(nullptr, path), std::invalid_argument);
    EXPECT_THROW(Util::SaveLightMap(nullptr, path), std::invalid_argument);
}

TEST_F(UtilFilesTest, SaveLightMapWritesAnExrThatReadsBack) {
    // Values a half float holds exactly, HDR ones included.
    Texture2D tex(3, 2, TextureFormat::RGBAFloat, false, true);
    std::vector<Color> pixels;
    for (int i = 0; i < 6; ++i) {
        // Steps are binary fractions: pixel 5 is (1.25, 7.5, 0.015625, 0.375). No rounding occurs
        // in half precision, so the checks below can demand equality.
        pixels.emplace_back(0.25f * static_cast<float>(i), 2.5f + static_cast<float>(i), 1.0f / 64.0f,
                            1.0f - 0.125f * static_cast<float>(i));
    }
    ASSERT_TRUE(tex.SetPixels(pixels));
    const std::string path = temp().file("lightmap.exr");
    vtest::WriteFile(path, "old content");

    Util::SaveLightMap(&tex, path);
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    // The window's bounds are inclusive, so columns 0 to 2 make a width of 3.
    const int w = window.max.x - window.min.x + 1;
    const int h = window.max.y - window.min.y + 1;
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(file.channels(), Imf::WRITE_RGBA);
    std::vector<Imf::Rgba> rows(6);
    // OpenEXR addresses a pixel as base + x + y * w using window coordinates. Shifting the base
    // back by the window's origin makes the first pixel land in rows[0].
    file.setFrameBuffer(rows.data() - window.min.x - window.min.y * w, 1, static_cast<size_t>(w));
    file.readPixels(window.min.y, window.max.y);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The file's first row is the texture's top row.
            const Color& want = pixels[static_cast<size_t>(x + 3 * y)];
            // Texture row 0 is the bottom one, so it is found in file row 1: pixel 0 is compared
            // with rows[3].
            const Imf::Rgba& got = rows[static_cast<size_t>(x + 3 * (1 - y))];
            EXPECT_EQ(static_cast<float>(got.r), want.r) << x << "," << y;
            EXPECT_EQ(static_cast<float>(got.g), want.g) << x << "," << y;
            EXPECT_EQ(static_cast<float>(got.b), want.b) << x << "," << y;
            EXPECT_EQ(static_cast<float>(got.a), want.a) << x << "," << y;
        }
    }
    EXPECT_TRUE(Others("lightmap.exr").empty());
}
