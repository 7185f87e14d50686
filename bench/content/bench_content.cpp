// The update comparison of 2 000 files against `md5sum` of the same files, and unpacking a package
// against `cp -r` of the same tree. Each benchmark reports the ratio "theirs / ours" as a counter
// (goals: comparison >= 1.0, unpacking >= 0.8).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/AppConst.h"
#include "content/DataFolder.h"
#include "content/FileDigest.h"
#include "content/ResourceUnpacker.h"
#include "content/ScriptFileMap.h"
#include "content/SqliteService.h"
#include "content/UpdateChecker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class Runner : public engine::Behaviour {
public:
    std::string typeName() const override { return "Runner"; }
};

std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vkta-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    return pattern;
}

void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// `count` files of mixed sizes (mostly small scripts, some larger bundles) under `root`, and an
// index over them at `indexPath`. Returns the relative paths.
std::vector<std::string> MakeContent(const std::string& root, const std::string& indexPath, int count) {
    std::mt19937 random(7);
    std::vector<std::string> paths;
    fs::create_directories(fs::path(indexPath).parent_path());
    Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), indexPath);
    db.CreateDB();
    db.RunInTransaction([&] {
        for (int i = 0; i < count; ++i) {
            const bool bundle = i % 20 == 0;
            const size_t size = bundle ? 64 * 1024 + random() % (192 * 1024) : 512 + random() % 8192;
            std::string bytes(size, '\0');
            uint64_t x = random();
            for (char& c : bytes) {
                x = x * 6364136223846793005ULL + 1442695040888963407ULL;
                c = static_cast<char>(x >> 56);
            }
            const std::string md5 = Brimwork::FileDigest::Md5Hex(bytes);
            const std::string relative =
                bundle ? "bundles/b" + std::to_string(i) + ".pakdex" : "script/" + md5 + ".lua";
            Write(root + "/" + relative, bytes);
            // std::string first: GCC 12 at -O3 reports a false overlap for "f" + std::to_string(i).
            db.CreateRes(std::string("f").append(std::to_string(i)), static_cast<int64_t>(size),
                         bundle ? relative : "lua/m" + std::to_string(i) + ".lua", relative, md5);
            paths.push_back(relative);
        }
    });
    db.Close();
    return paths;
}

void BM_CompareVsMd5sum(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string root = MakeTempFolder();
    const std::string data = root + "/vkta/";
    const std::vector<std::string> paths = MakeContent(data, root + "/index", 2000);
    const std::string list = root + "/files.txt";
    {
        std::ofstream out(list);
        for (const std::string& p : paths) {
            out << data << p << '\0';
        }
    }
    const std::string md5sum = "xargs -0 md5sum < '" + list + "' > /dev/null";
    double ours = 0;
    double loop = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Brimwork::ScriptFileMap scripts;
        std::vector<Ostrel::ResTable> changed;
        int64_t total = 0;
        Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), root + "/index",
                                 Ostrel::SqliteService::OpenMode::ReadOnly);
        Ostrel::ResTableQuery rows = db.GetResTables();
        auto t1 = Clock::now();
        Brimwork::UpdateChecker::CompareRows(rows, data, scripts, {}, changed, total);
        const double rowsSeconds = Seconds(t1);
        const double s = Seconds(t0);
        if (!changed.empty()) {
            state.SkipWithError("comparison found differences");
            break;
        }
        ours += s;
        loop += rowsSeconds;
        state.SetIterationTime(s);
        auto t2 = Clock::now();
        if (std::system(md5sum.c_str()) != 0) {
            state.SkipWithError("md5sum failed");
            break;
        }
        theirs += Seconds(t2);
    }
    // With and without opening the keyed index, whose key derivation alone takes tens of ms.
    state.counters["md5sum_over_ours"] = ours > 0 ? theirs / ours : 0;
    state.counters["md5sum_over_rows"] = loop > 0 ? theirs / loop : 0;
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["md5sum_over_ours"] = ours > 0 ? theirs / ours : 0;
    fs::remove_all(root);
}
// What opening the keyed index costs by itself (the key derivation of the database format).
void BM_OpenIndex(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string root = MakeTempFolder();
    MakeContent(root + "/data", root + "/index", 10);
    for (auto _ : state) {
        Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), root + "/index",
                                 Ostrel::SqliteService::OpenMode::ReadOnly);
        benchmark::DoNotOptimize(db.GetResTables().Count());
    }
    fs::remove_all(root);
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CompareVsMd5sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnpackVsCp(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string root = MakeTempFolder();
    const std::string package = root + "/package";
    MakeContent(package, package + "/index", 2000);
    Write(package + "/check", "bench\n1.0.0\n");
    double ours = 0;
    double copy = 0;
    double theirs = 0;
    for (auto _ : state) {
        double s = 0;
        {
            engine::Engine engine;
            engine.settings().isPlaying = true;
            engine.settings().persistentDataPath = root + "/persist";
            engine.settings().streamingAssetsPath = package;
            auto* runner = engine::SceneObject::Create("GameManager")->AddComponent<Runner>();
            Brimwork::StartupHost host;
            host.owner = runner;
            Clock::time_point copyStart;
            host.stepReport = [&](int step) {
                if (step == 3004) {
                    copyStart = Clock::now();
                } else if (step == 3006) {
                    copy += Seconds(copyStart);
                }
            };
            Brimwork::ResourceUnpacker unpacker(host);
            bool done = false;
            unpacker.onUpdateCheck = [&] { done = true; };
            auto t0 = Clock::now();
            unpacker.CheckExtractResource();
            while (!done && Seconds(t0) < 120) {
                engine.Step(1.0f / 60.0f);
            }
            s = Seconds(t0);
            if (!done || unpacker.hasError()) {
                state.SkipWithError("unpack failed");
                break;
            }
        }
        ours += s;
        state.SetIterationTime(s);
        fs::remove_all(root + "/copy");
        auto t1 = Clock::now();
        if (std::system(("cp -r '" + package + "' '" + root + "/copy'").c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        theirs += Seconds(t1);
        fs::remove_all(root + "/persist");
    }
    // With and without opening the keyed index; "copy" is the file copy from step 3004 to 3006.
    state.counters["cp_over_ours"] = ours > 0 ? theirs / ours : 0;
    state.counters["cp_over_copy"] = copy > 0 ? theirs / copy : 0;
    fs::remove_all(root);
}
BENCHMARK(BM_UnpackVsCp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
