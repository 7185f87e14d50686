// The terrain's costs. A map build from the skeleton to the saved template (cells, chunks, a
// repeated 20 x 20 pattern of tiles and levels, pieces, painting, the first rebuilds) at 40 x 40 and
// 80 x 80: linear in the cells, so the "per_cell" counters should differ by at most 1.1 (4.4 / 4).
// One-cell edits on an interior cell, 20 x 20 against 80 x 80, timing the call and the work it
// causes (not whole frames): a cell colour, a fog change with its upload, and an elevation change
// with its chunk rebuilds, cliff rebuild and weld. Each should cost the same on both sizes (a
// ratio of at most 1.3).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "terrain/terrain_test_fixture.h"

namespace {

using Ostrel::HexCoord;

struct Bench {
    engine::Engine engine;
    std::unique_ptr<terraintest::World> world;
    Ostrel::TerrainHexMap* map = nullptr;

    explicit Bench(int size) {
        engine::Log::SetEcho(false);
        engine.settings().isPlaying = true;
        world = std::make_unique<terraintest::World>();
        map = Build(size);
    }
    Ostrel::TerrainHexMap* Build(int size) {
        Ostrel::TerrainHexMap* m = world->Build(size, size, [&] { engine.Step(1.0f / 60.0f); });
        for (int row = 0; row < size; ++row) {
            for (int col = 0; col < size; ++col) {
                Ostrel::HexGrid* g = m->grids[static_cast<size_t>(row * size + col)].get();
                const int c = col % 20, r = row % 20;
                g->m_TileID = (c + 2 * r) % 9 == 4 ? terraintest::Ocean : ((c * r) % 7 == 3 ? terraintest::Forest
                                                                                            : terraintest::Grass);
                const int level = (c > 5 && c < 10 && r > 5 && r < 12) ? 1 + (c + r) % 2 : 0;
                if (level != 0) {
                    g->setElevation(level);
                }
            }
        }
        m->RepainAll();
        engine.Step(1.0f / 60.0f);
        return m;
    }
    Ostrel::HexGrid* Interior() const {
        return map->GetGrid(HexCoord::FromOffsetCoord(map->width / 2 + 1, map->length / 2 + 2));
    }
};

void PerCell(benchmark::State& state, int size) {
    const double cells = double(size) * double(size);
    state.counters["per_cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildMap(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Bench b(4);
    for (auto _ : state) {
        Ostrel::TerrainHexMap* m = b.Build(size);
        auto tpl = engine::ObjectTemplate::FromObject(*m->sceneObject());
        benchmark::DoNotOptimize(tpl);
        state.PauseTiming();
        engine::Engine::DestroyImmediate(m->sceneObject());
        b.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    PerCell(state, size);
}
BENCHMARK(BM_BuildMap)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SetGridColor(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    Ostrel::HexGrid* g = b.Interior();
    float t = 0.0f;
    for (auto _ : state) {
        t = t > 0.5f ? 0.0f : t + 0.01f;
        b.map->SetGridColor(g->coord().x(), g->coord().z(), engine::Color(t, 1, 1, 1));
    }
}
BENCHMARK(BM_SetGridColor)->Arg(20)->Arg(80);

void BM_SetFowStateWithUpload(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    Ostrel::HexGrid* g = b.Interior();
    auto* fog = dynamic_cast<Ostrel::HexGridShaderData*>(b.map->gridShaderData.get());
    int s = 0;
    for (auto _ : state) {
        s = s == 2 ? 1 : 2;
        b.map->SetFowState(g->coord().x(), g->coord().z(), s);
        fog->LateUpdate();
    }
}
BENCHMARK(BM_SetFowStateWithUpload)->Arg(20)->Arg(80);

void BM_ElevationEdit(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    Ostrel::HexGrid* g = b.Interior();
    int level = 0;
    for (auto _ : state) {
        level = level == 1 ? 2 : 1;
        g->setElevation(level);
    }
}
BENCHMARK(BM_ElevationEdit)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
