// A bound method call from Lua against a hand-written lua_CFunction doing the same work (check
// self, read an integer, call the method, push the result). Both are reached the same way, as
// methods of the same class, so the difference is the binder's own cost. The ratio counter of the
// bound run is bound time / hand-written time (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "lua/FileFinder.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"
#include "lua/State.h"

namespace {

class Accumulator : public engine::Behaviour {
public:
    int total = 0;
    int Add(int n) { return total += n; }
};

int AddByHand(lua_State* L) {
    lua::Box* box = lua::ToBox(L, 1);
    engine::Object* o = box ? box->handle.get() : nullptr;
    if (!o || !box->cls->Derives(typeid(Accumulator))) {
        return luaL_error(L, "Accumulator expected");
    }
    const int n = static_cast<int>(luaL_checknumber(L, 2));
    lua_pushnumber(L, static_cast<Accumulator*>(o)->Add(n));
    return 1;
}

struct Fixture {
    engine::Engine engine;
    lua::FileFinder finder;
    lua::State state;
    lua::LuaRef bound;
    lua::LuaRef byHand;
    Accumulator* acc = nullptr;

    Fixture() {
        state.registry().Class<engine::Component>("Component").Base<engine::Object>();
        state.registry().Class<engine::Behaviour>("Behaviour").Base<engine::Component>();
        state.registry()
            .Class<Accumulator>("Accumulator")
            .Base<engine::Behaviour>()
            .Method("Add", &Accumulator::Add)
            .RawMethod("AddByHand", AddByHand);
        acc = engine::SceneObject::Create("acc")->AddComponent<Accumulator>();
        auto fns = state.DoString(R"(
            local function bound(o, n) local s = 0 for i = 1, n do s = o:Add(1) end return s end
            local function byHand(o, n) local s = 0 for i = 1, n do s = o:AddByHand(1) end return s end
            return bound, byHand)");
        bound = fns[0];
        byHand = fns[1];
    }
};

Fixture& Shared() {
    static Fixture* f = new Fixture();
    return *f;
}

constexpr int kCallsPerIteration = 1000;

double Measure(const lua::LuaRef& fn, Accumulator* acc, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        fn.Call(acc, kCallsPerIteration);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_HandWrittenCall(benchmark::State& st) {
    Fixture& f = Shared();
    for (auto _ : st) {
        benchmark::DoNotOptimize(f.byHand.Call(f.acc, kCallsPerIteration));
    }
    st.SetItemsProcessed(st.iterations() * kCallsPerIteration);
}
BENCHMARK(BM_HandWrittenCall);

void BM_BoundCall(benchmark::State& st) {
    Fixture& f = Shared();
    for (auto _ : st) {
        benchmark::DoNotOptimize(f.bound.Call(f.acc, kCallsPerIteration));
    }
    st.SetItemsProcessed(st.iterations() * kCallsPerIteration);
    // Interleaved rounds of both, so drift hits them alike.
    double bound = 0, hand = 0;
    for (int i = 0; i < 5; ++i) {
        hand += Measure(f.byHand, f.acc, 200);
        bound += Measure(f.bound, f.acc, 200);
    }
    st.counters["ratio"] = bound / hand;
}
BENCHMARK(BM_BoundCall);

} // namespace

BENCHMARK_MAIN();
