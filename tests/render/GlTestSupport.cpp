/*
 * Makes the one headless GL context that the test process shares and compares rendered pictures
 * with stored PNG files. The first request tries to create the context, and its outcome, good or
 * bad, stays in a function-local static for later callers. Pictures are bottom-up Color32 rows in
 * memory but top-down RGBA bytes at the image codec, so writing and decoding each flip the rows. A
 * comparison decodes the golden, checks its size, then counts the pixels outside the tolerance.
 */
#include "render/GlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/assets/ImageCodec.h"
#include "engine/render/gl/GlContext.h"

namespace vtest {
namespace {

struct Shared {
    std::unique_ptr<engine::GlContext> context;
    std::string error;
    bool tried = false;
};

Shared& S() {
    static Shared s;
    return s;
}

// Row y moves to row h - 1 - y. With w = 2 and h = 3, pixel (1, 0) goes to byte ((3 - 1 - 0) * 2 +
// 1) * 4 = 20. `px` must hold at least w * h entries.
std::vector<std::uint8_t> TopDown(int w, int h, const std::vector<engine::Color32>& px) {
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color32 c = px[static_cast<size_t>(y * w + x)];
            std::uint8_t* d = &out[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
    }
    return out;
}

bool WritePng(const std::string& path, int w, int h, const std::vector<engine::Color32>& px) {
    const std::vector<std::uint8_t> png = engine::ImageCodec::EncodePng(w, h, TopDown(w, h, px).data());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && f.good();
}

} // namespace

engine::GlContext* GlTestContext(std::string* error) {
    Shared& s = S();
    if (!s.tried) {
        // Set before the attempt, so a failure is not retried and later calls report the same
        // error. The 0 passed to setenv keeps a thread count already present in the environment.
        s.tried = true;
        // Pixels do not depend on it; many test processes at once each want few threads.
        setenv("LP_NUM_THREADS", "2", 0);
        s.context = engine::GlContext::CreateHeadless(s.error);
    }
    if (error) {
        *error = s.error;
    }
    return s.context.get();
}

// Only the exact text "true" counts; CI=1 or an unset variable gives false.
bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// On failure the output arguments keep their old values. A file that cannot be opened yields no
// bytes, and the verdict is left to Decode.
bool DecodePngFile(const std::string& path, int& width, int& height, std::vector<engine::Color32>& pixels) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    engine::ImageCodec::Image img;
    if (!engine::ImageCodec::Decode(bytes.data(), bytes.size(), img)) {
        return false;
    }
    width = img.width;
    height = img.height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = &img.rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            pixels[static_cast<size_t>(y * width + x)] = engine::Color32(s[0], s[1], s[2], s[3]);
        }
    }
    return true;
}

::testing::AssertionResult MatchesGolden(const std::string& name, int w, int h,
                                         const std::vector<engine::Color32>& pixels) {
    const std::string golden = std::string(VKTA_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("VKTA_UPDATE_GOLDEN");
    // Returns before any comparison, so in this mode a test passes whatever the picture shows,
    // provided the file can be written.
    if (update && std::string(update) == "1") {
        if (!WritePng(golden, w, h, pixels)) {
            return ::testing::AssertionFailure() << "cannot write " << golden;
        }
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    int gw = 0, gh = 0;
    std::vector<engine::Color32> expected;
    const std::string actualPath = std::string(VKTA_GOLDEN_OUT) + "/" + name + ".actual.png";
    const std::string diffPath = std::string(VKTA_GOLDEN_OUT) + "/" + name + ".diff.png";
    if (!DecodePngFile(golden, gw, gh, expected)) {
        WritePng(actualPath, w, h, pixels);
        return ::testing::AssertionFailure() << "no golden " << golden << " (actual: " << actualPath
                                             << "; VKTA_UPDATE_GOLDEN=1 writes it)";
    }
    // Must come before the pixel loop, which uses one index for both pictures.
    if (gw != w || gh != h) {
        WritePng(actualPath, w, h, pixels);
        return ::testing::AssertionFailure() << "size " << w << " x " << h << " differs from the golden's " << gw
                                             << " x " << gh << " (actual: " << actualPath << ")";
    }
    size_t off = 0;
    int worst = 0;
    std::vector<engine::Color32> diff(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const engine::Color32 a = pixels[i], b = expected[i];
        // The worst channel decides, alpha included.
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        worst = std::max(worst, d);
        if (d > 3) {
            ++off;
        }
        // Differences are magnified eightfold: 3 gives grey 24, 10 gives red with 80 in green and
        // blue, and 32 or more gives white.
        const auto v = static_cast<std::uint8_t>(std::min(255, d * 8));
        diff[i] = d > 3 ? engine::Color32(255, v, v, 255) : engine::Color32(v, v, v, 255);
    }
    // Half a percent in whole numbers: of 4096 pixels, 20 may be off (20000 against 20480), 21
    // fail. `worst` is only reported.
    if (off * 1000 > pixels.size() * 5) {
        WritePng(actualPath, w, h, pixels);
        WritePng(diffPath, w, h, diff);
        return ::testing::AssertionFailure() << off << " of " << pixels.size() << " pixels differ by more than 3 (worst "
                                             << worst << ") from " << golden << "\n  actual: " << actualPath
                                             << "\n  difference: " << diffPath;
    }
    return ::testing::AssertionSuccess();
}

} // namespace vtest
