// Loading a 13 000-object template (a map-sized tree: 130 chunks of 99 cells, each cell with a
// component holding a few fields and a reference to its chunk) and saving it back.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"

using namespace engine;

namespace {

class BenchCell : public Behaviour {
public:
    int q = 0;
    int r = 0;
    float height = 0.0f;
    std::vector<int> neighbours;
    Ref<SceneObject> chunk;
    void Visit(FieldVisitor& v) {
        v.Field("q", q);
        v.Field("r", r);
        v.Field("height", height);
        v.Field("neighbours", neighbours);
        v.Field("chunk", chunk);
    }
};

constexpr int kChunks = 130;
constexpr int kCellsPerChunk = 99; // 1 root + 130 chunks + 12 870 cells = 13 001 objects

std::shared_ptr<ObjectTemplate> MakeTemplate(int chunks = kChunks) {
    SceneObject* root = SceneObject::Create("Map");
    for (int c = 0; c < chunks; ++c) {
        SceneObject* chunk = SceneObject::Create("Chunk" + std::to_string(c));
        chunk->transform()->SetParent(root->transform(), false);
        for (int i = 0; i < kCellsPerChunk; ++i) {
            SceneObject* cell = SceneObject::Create("Cell");
            cell->transform()->SetParent(chunk->transform(), false);
            cell->transform()->setLocalPosition({float(i), 0.0f, float(c)});
            auto* b = cell->AddComponent<BenchCell>();
            b->q = i;
            b->r = c;
            b->height = 0.25f * float(i % 7);
            b->neighbours = {i - 1, i + 1};
            b->chunk = Ref<SceneObject>(chunk);
        }
    }
    auto t = ObjectTemplate::FromObject(*root);
    Engine::DestroyImmediate(root);
    return t;
}

struct Setup {
    Setup() {
        Log::SetEcho(false);
        ComponentTypes::Register<BenchCell>("BenchCell");
    }
};

// The argument is the number of chunks (130: 13 001 objects); items per second stay level as the
// template grows, which shows the load is linear.
void BM_Instantiate(benchmark::State& state) {
    static Setup setup;
    Engine engine;
    const int chunks = static_cast<int>(state.range(0));
    auto t = MakeTemplate(chunks);
    for (auto _ : state) {
        SceneObject* o = Instantiate(*t);
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        Engine::DestroyImmediate(o);
        engine.Step(1.0f / 60.0f); // frees what was destroyed, so copies do not pile up between runs
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (1 + chunks + chunks * kCellsPerChunk));
}
BENCHMARK(BM_Instantiate)->Arg(33)->Arg(kChunks)->Arg(4 * kChunks)->Unit(benchmark::kMillisecond);

void BM_ParseAndInstantiate13000(benchmark::State& state) {
    static Setup setup;
    Engine engine;
    const std::string text = MakeTemplate()->ToText();
    for (auto _ : state) {
        auto t = ObjectTemplate::Parse(text, "map");
        SceneObject* o = Instantiate(*t);
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        Engine::DestroyImmediate(o);
        engine.Step(1.0f / 60.0f); // frees what was destroyed, so copies do not pile up between runs
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ParseAndInstantiate13000)->Unit(benchmark::kMillisecond);

void BM_Save13000(benchmark::State& state) {
    static Setup setup;
    Engine engine;
    SceneObject* o = Instantiate(*MakeTemplate());
    for (auto _ : state) {
        std::string text = ObjectTemplate::FromObject(*o)->ToText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Save13000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
