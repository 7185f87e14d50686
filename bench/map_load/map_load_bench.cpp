// Loading a map template through HexMap.LoadMapAsync, from the call to the completion callback
// (the copy, the map's set-up, the minimap texture and the three frame ends of the load task), for
// a 40 x 40 and an 80 x 80 map. Loading is linear in the cells: four times the cells should take at
// most 4.4 times as long (compare the two "per_cell" counters).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "hexmap/map_fixture.h"

namespace {

void BM_LoadMap(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine;
    engine.settings().isPlaying = true;
    maptest::Assets assets;
    const int size = static_cast<int>(state.range(0));
    maptest::MapSpec spec;
    spec.name = "Bench" + std::to_string(size);
    spec.width = size;
    spec.length = size;
    assets.AddMap(spec);
    engine::Transform* parent = engine::SceneObject::Create("Battle")->transform();
    for (auto _ : state) {
        bool done = false;
        Ostrel::HexMap::LoadMapAsync(
            spec.name, parent, [&](bool ok) { done = ok; }, nullptr, nullptr);
        engine.StepFrames(3);
        if (!done) {
            state.SkipWithError("the map did not finish loading");
            break;
        }
        state.PauseTiming();
        engine::Engine::DestroyImmediate(parent->GetChild(0)->sceneObject());
        engine.Step(1.0f / 60.0f); // frees what was destroyed outside the measured part
        state.ResumeTiming();
    }
    const double cells = double(size) * double(size);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cells));
    state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadMap)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
