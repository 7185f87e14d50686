// A frame of 100 curved lines of 10 markers each (the rebuild every frame runs: collect the
// markers, smooth, set both renderers) against smoothing the same points alone. Goal: the curved
// lines within 1.5 x the smoothing alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "hexmap/LineSmoother.h"
#include "views/CurvedLinePoint.h"
#include "views/CurvedLineRenderer.h"

namespace {

using engine::Vec3;

constexpr int kLines = 100;
constexpr int kMarkers = 10;

// Marker i of line l: a zig-zag 2 units a step, each line its own row.
Vec3 Marker(int l, int i) {
    return Vec3(2.0f * static_cast<float>(i), 0.0f, 3.0f * static_cast<float>(l) + (i % 2 ? 1.0f : 0.0f));
}

struct Lines {
    engine::Engine engine;
    std::vector<CurvedLineRenderer*> lines;

    Lines() {
        engine.settings().isPlaying = true;
        for (int l = 0; l < kLines; ++l) {
            engine::SceneObject* root = engine::SceneObject::Create("Route");
            root->AddComponent<engine::LineRenderer>();
            engine::SceneObject* last = nullptr;
            for (int i = 0; i < kMarkers; ++i) {
                last = engine::SceneObject::Create("Point");
                last->transform()->SetParent(root->transform(), false);
                last->transform()->setPosition(Marker(l, i));
                last->AddComponent<CurvedLinePoint>();
            }
            engine::SceneObject* arrow = engine::SceneObject::Create("Arrow");
            arrow->transform()->SetParent(last->transform(), false);
            arrow->AddComponent<engine::LineRenderer>();
            lines.push_back(root->AddComponent<CurvedLineRenderer>());
        }
    }
};

void BM_CurvedLinesFrame(benchmark::State& state) {
    Lines scene;
    for (auto _ : state) {
        for (CurvedLineRenderer* c : scene.lines) {
            c->Update();
        }
    }
    if (!scene.lines.front()->lastRebuilt()) {
        state.SkipWithError("the lines were not rebuilt");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CurvedLinesFrame)->Unit(benchmark::kMicrosecond);

void BM_SmoothLineAlone(benchmark::State& state) {
    std::vector<std::vector<Vec3>> points(kLines);
    for (int l = 0; l < kLines; ++l) {
        for (int i = 0; i < kMarkers; ++i) {
            points[static_cast<size_t>(l)].push_back(Marker(l, i));
        }
    }
    for (auto _ : state) {
        for (const auto& p : points) {
            benchmark::DoNotOptimize(LineSmoother::SmoothLine(p, 0.15f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SmoothLineAlone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
