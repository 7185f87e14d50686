// A 1280 × 720 screenshot to a PNG file through ScreenCaptureTool (the end-of-frame read of the
// painted memory frame, the encode and the atomic file write) against a bare PNG encode of the
// same pixels (goal: within 1.2 ×).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/ImageCodec.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ScreenFrame.h"
#include "ui/ScreenCaptureTool.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A picture with some structure, so the encoder does real work: bands, a gradient and noise.
Color32 Pixel(int x, int y) {
    const auto v = static_cast<std::uint8_t>((x * 7 + y * 13 + ((x * y) % 17)) & 0xFF);
    return Color32(static_cast<std::uint8_t>(x / 5), v, static_cast<std::uint8_t>(y / 3), 255);
}

void BM_BarePngEncode(benchmark::State& state) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 c = Pixel(x, y);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCodec::EncodePng(kWidth, kHeight, rgba.data()).size());
    }
}
BENCHMARK(BM_BarePngEncode)->Unit(benchmark::kMillisecond);

void BM_ScreenShotToTexture(benchmark::State& state) {
    Log::SetEcho(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vkta-bench-capture";
    std::filesystem::create_directories(dir);
    {
        Engine engine;
        engine.settings().isPlaying = true;
        Screen::SetResolution(kWidth, kHeight);
        MemoryScreenFrame& frame = ScreenFrame::Memory();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                frame.SetPixel(x, y, Pixel(x, y));
            }
        }
        auto* tool = SceneObject::Create("ScreenCaptureTool")->AddComponent<ScreenCaptureTool>();
        const std::string path = (dir / "shot.png").string();
        int done = 0;
        for (auto _ : state) {
            tool->ScreenShotToTexture(path, [&] { ++done; });
            engine.Step(1.0f / 60.0f);
        }
        if (done != static_cast<int>(state.iterations())) {
            state.SkipWithError("a capture did not finish in its frame");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScreenShotToTexture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
