// Pointer picks on "Valley" as the client loads it (its terrain chunks' mesh colliders and the
// map's box collider): the engine's cast, which rejects each collider by its world bounds first,
// against a plain loop that tests every triangle of every collider. The goal is at most 0.25 of
// the plain loop's time; the ratio is printed after the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "MapgenTypes.h"
#include "PackedBundles.h"
#include "TerrainKit.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "hexmap/HexCameraBase.h"
#include "hexmap/HexMap.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// True only when the command exits with status 0. Its output is thrown away, so callers print
// their own reason for a failure.
bool Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// The kit and "Valley", built by the map tool's code and packed by the packer beside the
// benchmarks' folder. Returns the packed folder, empty on failure (the reason on stderr).
std::string PackedValley(const fs::path& root) {
    // Starts from an empty folder, because the recursive copies below fail on files that already
    // exist.
    fs::remove_all(root);
    std::ifstream in(fs::path(VKTA_BENCH_MAPS_DIR) / "TileConfig.json");
    const auto catalogue = nlohmann::json::parse(in);
    {
        // The block destroys this engine before the build step makes its own, and the types are
        // registered again after each engine is created.
        Engine e;
        mapgen::RegisterTypes();
        if (!mapgen::WriteKit((root / "kit").string(), catalogue).ok) {
            std::cerr << "the kit could not be written\n";
            return {};
        }
    }
    // `src` is the staging folder for both packing runs: first it holds the kit alone, later the
    // kit and the map.
    fs::create_directories(root / "src");
    for (const char* b : {"battle-terrain", "config"}) {
        fs::copy(root / "kit" / b, root / "src" / b, fs::copy_options::recursive);
    }
    // Found from the running executable, not the working directory: /b/bench/x gives /b/vkta-pack.
    const fs::path pack = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "vkta-pack";
    const auto packTo = [&](const fs::path& out) {
        return Shell(pack.string() + " bundles " + (root / "src").string() + " " + out.string());
    };
    // The kit is packed by itself first because BuildMap takes the packed kit as an input.
    if (!packTo(root / "kit-packed")) {
        std::cerr << "the kit could not be packed\n";
        return {};
    }
    {
        Engine e;
        mapgen::RegisterTypes();
        const auto valley = mapgen::ReadDescriptionFile((fs::path(VKTA_BENCH_MAPS_DIR) / "Valley.json").string());
        if (mapgen::BuildMap(valley, (root / "built").string(), (root / "kit-packed").string(), std::cerr) != 0) {
            return {};
        }
    }
    // The map joins the kit folders already staged, so the second packing run holds everything the
    // scene loads.
    fs::copy(root / "built" / "map-valley", root / "src" / "map-valley", fs::copy_options::recursive);
    if (!packTo(root / "packed")) {
        std::cerr << "the map could not be packed\n";
        return {};
    }
    return (root / "packed").string();
}

// The colliders a cast considers, gathered once from the scene.
std::vector<Collider*> SceneColliders() {
    // The pointers are not owned and stay valid only while the scene keeps these colliders.
    // Inactive objects, disabled colliders and triggers are left out, so that the plain loop tests
    // what the engine's cast can hit.
    std::vector<Collider*> out;
    for (SceneObject* o : Engine::Get().AllObjects()) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        for (Collider* c : o->GetComponents<Collider>()) {
            if (c->enabled() && !c->isTrigger()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

// The plain loop over the same colliders: every triangle, the nearest hit; no bounds test.
bool PlainRaycast(const std::vector<Collider*>& colliders, const Ray& ray, float& nearest) {
    // Stays infinite when nothing is hit, so callers should read it only when the result is true.
    nearest = std::numeric_limits<float>::infinity();
    bool any = false;
    {
        for (Collider* c : colliders) {
            // The ray is moved into the collider's space once, which spares transforming every
            // vertex into the world.
            const Mat4 toLocal = c->transform()->worldToLocalMatrix();
            const Vec3 lo = toLocal.MultiplyPoint3x4(ray.origin);
            const Vec3 ld = toLocal.MultiplyVector(ray.direction);
            float t = std::numeric_limits<float>::infinity();
            // A box's own slab test costs no more than any bounds test would.
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                RaycastHit h;
                if (box->Raycast(ray, h, Physics::kInfinity)) {
                    t = h.distance;
                }
            } else if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && mc->sharedMesh()) {
                const Mesh& mesh = *mc->sharedMesh();
                const auto& v = mesh.vertices();
                for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
                    const SubMesh& sm = mesh.GetSubMesh(sub);
                    // Three indices make a triangle. Writing the test as i + 2 < size also handles
                    // an empty list, where size - 2 would wrap around.
                    for (size_t i = 0; i + 2 < sm.indices.size(); i += 3) {
                        const Vec3 a = v[sm.indices[i] + sm.baseVertex];
                        const Vec3 e1 = v[sm.indices[i + 1] + sm.baseVertex] - a;
                        const Vec3 e2 = v[sm.indices[i + 2] + sm.baseVertex] - a;
                        // Möller–Trumbore: solves for the hit as a + u * e1 + w * e2 and for tt
                        // along the ray. With a = (0,0,0), e1 = (1,0,0), e2 = (0,1,0), lo =
                        // (0.25,0.25,-1) and ld = (0,0,1), det is -1, u and w are 0.25 and tt is
                        // 1: a hit.
                        const Vec3 p = Vec3::Cross(ld, e2);
                        const float det = Vec3::Dot(e1, p);
                        // Near zero, the ray runs parallel to the triangle or the triangle has no
                        // area, and the divisions below would blow up. Taking the absolute value
                        // keeps triangles of either facing.
                        if (std::fabs(det) < 1e-12f) {
                            continue;
                        }
                        const Vec3 s = lo - a;
                        const float u = Vec3::Dot(s, p) / det;
                        const Vec3 q = Vec3::Cross(s, e1);
                        const float w = Vec3::Dot(ld, q) / det;
                        const float tt = Vec3::Dot(e2, q) / det;
                        // u, w and u + w bound the point to the triangle; tt >= 0 drops hits
                        // behind the origin.
                        if (u >= 0 && u <= 1 && w >= 0 && u + w <= 1 && tt >= 0) {
                            // The distance is measured in world space, since a scaled transform
                            // would make local lengths incomparable between colliders.
                            const Vec3 world = c->transform()->TransformPoint(lo + ld * tt);
                            t = std::min(t, (world - ray.origin).Magnitude());
                        }
                    }
                }
            }
            // A miss leaves t infinite, which is never less than `nearest`, so it cannot set
            // `any`.
            if (t < nearest) {
                nearest = t;
                any = true;
            }
        }
    }
    return any;
}

// One loaded "Valley" for every benchmark, with the rays of a pointer swept over the screen.
struct Scene {
    // Declared first so that it is destroyed last, after the bundles. `map` and `colliders` only
    // point into its scene.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<mapgen::PackedBundles> bundles;
    Ostrel::HexMap* map = nullptr;
    std::vector<Ray> rays;
    std::vector<Collider*> colliders;
    // Empty means the scene is usable; each benchmark checks it before touching the rest.
    std::string error;

    static Scene& Get() {
        // Loaded on the first call only. A failed load is kept too, so the second benchmark
        // reports the same error without building again.
        static Scene s = [] {
            Scene sc;
            sc.Load();
            return sc;
        }();
        return s;
    }

    void Load() {
        const fs::path root = fs::temp_directory_path() / ("vkta-raycast-bench-" + std::to_string(::getpid()));
        const std::string packed = PackedValley(root);
        if (packed.empty()) {
            error = "Valley could not be built and packed";
            return;
        }
        engine = std::make_unique<Engine>();
        mapgen::RegisterTypes();
        Application::settings().isPlaying = true;
        Screen::SetResolution(1280, 720);
        bundles = std::make_unique<mapgen::PackedBundles>(packed);
        Transform* parent = SceneObject::Create("Battle")->transform();
        // `done` ends the wait whether or not the load succeeded; `ok` stays false on failure and
        // on timeout, so one test below covers both.
        bool done = false;
        bool ok = false;
        Ostrel::HexMap::LoadMapAsync("Valley", parent, [&](bool r) { done = true; ok = r; }, nullptr, nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < end) {
            // The load advances with the engine's frames, so they are stepped here until the
            // callback runs.
            engine->Step(1.0f / 60.0f);
        }
        if (!ok || parent->childCount() == 0) {
            error = "Valley did not load";
            return;
        }
        map = parent->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
        Camera* cam = map && map->hexCamera ? map->hexCamera->GetCamera() : nullptr;
        if (!cam) {
            error = "the loaded map has no board camera";
            return;
        }
        // The rig over the map's middle, as a player sees it; pointer rays on a 16 × 9 grid.
        map->hexCamera->transform()->setLocalPosition(Vec3(map->worldWidth * 0.5f, 3, map->worldLength * 0.5f));
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Centres of 80-pixel cells: x runs from 40 to 1240 and y from 40 to 680 on the
                // 1280 × 720 screen, 144 rays in all.
                rays.push_back(cam->ScreenPointToRay(Vec3(40.0f + 80.0f * x, 40.0f + 80.0f * y, 0)));
            }
        }
        colliders = SceneColliders();
        fs::remove_all(root);
    }
};

// Time per iteration by benchmark function name, filled by the reporter and read by main.
std::map<std::string, double> g_times;

void BM_PointerPick(benchmark::State& state) {
    Scene& s = Scene::Get();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    int hits = 0;
    for (auto _ : state) {
        // One iteration casts the whole set of rays, so the reported time is for the sweep, not
        // for one pick.
        for (const Ray& r : s.rays) {
            RaycastHit h;
            hits += Physics::Raycast(r, h) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(s.rays.size());
}
BENCHMARK(BM_PointerPick)->Unit(benchmark::kMicrosecond);

void BM_PlainTriangleLoop(benchmark::State& state) {
    Scene& s = Scene::Get();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    // The two agree on every ray before anything is timed.
    for (const Ray& r : s.rays) {
        RaycastHit h;
        float plain = 0.0f;
        const bool a = Physics::Raycast(r, h);
        const bool b = PlainRaycast(s.colliders, r, plain);
        // Both must hit or both miss. The tolerance grows with distance, about 0.01 at 9 units,
        // and is used only on a hit because `plain` is infinite otherwise.
        if (a != b || (a && std::fabs(h.distance - plain) > 1e-3f * (1.0f + plain))) {
            state.SkipWithError("the cast and the plain loop disagree");
            return;
        }
    }
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            float t = 0.0f;
            hits += PlainRaycast(s.colliders, r, t) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(s.rays.size());
    state.counters["colliders"] = static_cast<double>(s.colliders.size());
}
BENCHMARK(BM_PlainTriangleLoop)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (!r.error_occurred) {
                // Both benchmarks report in microseconds, so the two times can be divided
                // directly.
                g_times[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out or skipped has no entry, and then no ratio is printed.
    // Times of 50 and 250 would print 0.2, within the goal.
    if (g_times.count("BM_PointerPick") && g_times.count("BM_PlainTriangleLoop") && g_times["BM_PlainTriangleLoop"] > 0) {
        std::cout << "pick / plain loop = " << g_times["BM_PointerPick"] / g_times["BM_PlainTriangleLoop"]
                  << " (goal: at most 0.25)\n";
    }
    benchmark::Shutdown();
    return 0;
}
