// The start-up path on a tree of 2 000 files / about 63 MB, generated here: the update comparison
// against `md5sum` of the same files, the unpack against `cp -r` of the same tree, and the client's
// start from launch to "Initialize OK!!!" against `cp -r` + `md5sum`. Ratio counters (bench/report
// prints them beside their goals): md5sum_over_ours >= 1.5, cp_over_ours >= 0.8,
// first_start_over_cp_md5sum <= 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "content/AppConst.h"
#include "content/DataFolder.h"
#include "content/FileDigest.h"
#include "content/ResourceUnpacker.h"
#include "content/ScriptFileMap.h"
#include "content/SqliteConnection.h"
#include "content/SqliteService.h"
#include "content/UpdateChecker.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Has no behaviour of its own; it is only the component that owns the StartupHost in
// BM_UnpackVsCp.
class Runner : public engine::Behaviour {
public:
    std::string typeName() const override { return "Runner"; }
};

// mkdtemp replaces the XXXXXX in place, so `pattern` itself becomes the name of the new folder. A
// failure aborts the whole run.
std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vkta-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    return pattern;
}

// Parent folders are made first because ofstream does not create them. An existing file is
// overwritten.
void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The bytes of generated file `i`: one in ten a bundle-sized file (128 KB to 420 KB), the rest
// small scripts (0.5 KB to 8.5 KB); 2 000 of them come to about 63 MB.
std::string MakeBytes(std::mt19937& random, int i) {
    const bool bundle = i % 10 == 0;
    const size_t size = bundle ? 128 * 1024 + random() % (300 * 1024) : 512 + random() % 8192;
    std::string bytes(size, '\0');
    uint64_t x = random();
    for (char& c : bytes) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        c = static_cast<char>(x >> 56);
    }
    return bytes;
}

// `count` generated files under `root`, and an index over them at `indexPath`. Returns the
// relative paths.
std::vector<std::string> MakeContent(const std::string& root, const std::string& indexPath, int count) {
    std::mt19937 random(7);
    std::vector<std::string> paths;
    fs::create_directories(fs::path(indexPath).parent_path());
    Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), indexPath);
    db.CreateDB();
    db.RunInTransaction([&] {
        for (int i = 0; i < count; ++i) {
            const bool bundle = i % 10 == 0;
            const std::string bytes = MakeBytes(random, i);
            const size_t size = bytes.size();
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
        // Each start opens the server's index once, with a salt it has not seen: a cold open.
        Ostrel::SqliteConnection::ForgetDerivedKeys();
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
    uintmax_t bytes = 0;
    for (const std::string& p : paths) {
        bytes += fs::file_size(data + p);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove_all(root);
}
// What opening the keyed index costs by itself: cold, the key derivation of the database format;
// warm, an index whose key was derived earlier in the run.
void BM_OpenIndex(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const bool cold = state.range(0) != 0;
    const std::string root = MakeTempFolder();
    MakeContent(root + "/data", root + "/index", 10);
    for (auto _ : state) {
        if (cold) {
            Ostrel::SqliteConnection::ForgetDerivedKeys();
        }
        Ostrel::SqliteService db("index", Brimwork::AppConst::IndexKey(), root + "/index",
                                 Ostrel::SqliteService::OpenMode::ReadOnly);
        benchmark::DoNotOptimize(db.GetResTables().Count());
    }
    fs::remove_all(root);
}
BENCHMARK(BM_OpenIndex)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
        Ostrel::SqliteConnection::ForgetDerivedKeys();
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

#ifdef VKTA_EXE
// Seconds from launching the client until it logs "Initialize OK!!!" (then it is stopped), or a
// negative number when it never does.
double StartToInitialized(const std::string& package, const std::string& dataDir) {
    int out[2];
    if (::pipe(out) != 0) {
        return -1;
    }
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(VKTA_EXE, VKTA_EXE, "--package", package.c_str(), "--data-dir", dataDir.c_str(), "--update-url",
                "http://127.0.0.1:9/", "--yes", "--seconds", "120", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    double seconds = -1;
    std::FILE* in = ::fdopen(out[0], "r");
    char line[4096];
    while (in && std::fgets(line, sizeof line, in)) {
        if (std::string(line).find("Initialize OK!!!") != std::string::npos) {
            seconds = Seconds(t0);
            break;
        }
    }
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (in) {
        std::fclose(in);
    }
    return seconds;
}

// The client's first start (fresh data folder: unpack, failed update check, scripts) and second
// start with the sample plus 2 000 generated files, against `cp -r` + `md5sum` of the same package;
// the sample's own two starts beside them.
void BM_StartupVsCpMd5sum(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string root = MakeTempFolder();
    const std::string src = root + "/src";
    fs::copy(VKTA_SAMPLE_SRC, src, fs::copy_options::recursive);
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        Write(src + "/data/gen/f" + std::to_string(i) + ".bin", MakeBytes(random, i));
    }
    const std::string package = root + "/package";
    const std::string pack = std::string("'") + VKTA_PACK_EXE + "' package '" + src + "' '" + package +
                             "' --hash-id bench-1 --app-version 1.0.0 > '" + root + "/pack.txt' 2>&1";
    if (std::system(pack.c_str()) != 0) {
        state.SkipWithError("packing failed");
        return;
    }
    const std::string theirsCommand = "cp -r '" + package + "' '" + root + "/copy' && find '" + root +
                                      "/copy' -type f -print0 | xargs -0 md5sum > /dev/null";
    double first = 0, second = 0, sampleFirst = 0, sampleSecond = 0, theirs = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::remove_all(root + "/d");
        fs::remove_all(root + "/s");
        const double f = StartToInitialized(package, root + "/d");
        const double s = StartToInitialized(package, root + "/d");
        const double sf = StartToInitialized(VKTA_SAMPLE_PACKAGE, root + "/s");
        const double ss = StartToInitialized(VKTA_SAMPLE_PACKAGE, root + "/s");
        if (f < 0 || s < 0 || sf < 0 || ss < 0) {
            state.SkipWithError("the client never logged \"Initialize OK!!!\"");
            break;
        }
        fs::remove_all(root + "/copy");
        const auto t = Clock::now();
        if (std::system(theirsCommand.c_str()) != 0) {
            state.SkipWithError("cp or md5sum failed");
            break;
        }
        theirs += Seconds(t);
        first += f;
        second += s;
        sampleFirst += sf;
        sampleSecond += ss;
        ++runs;
        state.SetIterationTime(f);
    }
    if (runs > 0) {
        state.counters["first_start_over_cp_md5sum"] = first / theirs;
        state.counters["first_start_ms"] = first * 1000 / runs;
        state.counters["second_start_ms"] = second * 1000 / runs;
        state.counters["cp_md5sum_ms"] = theirs * 1000 / runs;
        state.counters["sample_first_start_ms"] = sampleFirst * 1000 / runs;
        state.counters["sample_second_start_ms"] = sampleSecond * 1000 / runs;
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartupVsCpMd5sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

} // namespace

BENCHMARK_MAIN();
