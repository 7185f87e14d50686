// The map tool's build, in-process, from the skeleton to the saved template and its pictures, for a
// 20 x 20 pattern repeated to 40 x 40 and 80 x 80. The build is linear in the cells: four times the
// cells should take at most 4.4 times as long (compare the two "per_cell" counters; the ratio is
// printed at the end). Wall times stretch with cache effects on the larger map, so an instruction
// count (valgrind --tool=callgrind on each size) is the steadier figure to set beside it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "MapBuilder.h"
#include "MapDescription.h"
#include "MapgenTypes.h"
#include "TerrainKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// The kit, packed once by the packer that sits beside the benchmarks' folder.
std::string PackedKit() {
    static const std::string dir = [] {
        const fs::path root = fs::temp_directory_path() / ("vkta-map-build-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        std::ifstream in(fs::path(VKTA_BENCH_MAPS_DIR) / "TileConfig.json");
        const auto catalogue = nlohmann::json::parse(in);
        {
            engine::Engine e;
            mapgen::RegisterTypes();
            if (!mapgen::WriteKit((root / "kit").string(), catalogue).ok) {
                return std::string();
            }
        }
        fs::create_directories(root / "src");
        for (const char* b : {"battle-terrain", "config"}) {
            fs::copy(root / "kit" / b, root / "src" / b, fs::copy_options::recursive);
        }
        const fs::path pack = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "vkta-pack";
        const std::string cmd = pack.string() + " bundles " + (root / "src").string() + " " +
                                (root / "packed").string() + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? (root / "packed").string() : std::string();
    }();
    return dir;
}

// A 20 x 20 pattern of every tile, two elevation levels, a mountain pair and a lake.
mapgen::MapDescription Pattern(int size) {
    static const char* kRows[20] = {
        "GGGGFFFGGGGDGGGGSSGG", "GGGFFFFGGGGDGGGGSSGG", "GGGGFFGMMGGDGGGGGGGG", "GGHHHGGGGGGDGGGGGGGG",
        "GHOOOHGGGGGDGGGGGGGG", "GHOOOHGGGGGDGGGGGGGG", "GGHHHGGGGGGDGGGGGGGG", "DDDDDDDDDDDDDDDDDDDD",
        "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGFFGGGG", "GGSSGGGGGGGDGFFFFGGG", "GGSSGGGGGGGDGGFFGGGG",
        "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG",
        "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG", "GGGGGGGGGGGDGGGGGGGG"};
    mapgen::MapDescription d;
    d.name = "Bench" + std::to_string(size);
    d.width = size;
    d.length = size;
    d.defaultFowState = 1;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            d.tiles.push_back(mapgen::TileOfLetter(kRows[row % 20][col % 20]));
            const int r = row % 20;
            const int c = col % 20;
            d.elevation.push_back(r >= 13 && r <= 18 && c >= 13 && c <= 18 ? (r >= 15 && r <= 16 ? 2 : 1) : 0);
        }
    }
    return d;
}

std::map<int, double> g_perCell;

void BM_BuildMap(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::string packed = PackedKit();
    if (packed.empty()) {
        state.SkipWithError("the kit could not be packed");
        return;
    }
    engine::Engine engine;
    mapgen::RegisterTypes();
    const int size = static_cast<int>(state.range(0));
    const mapgen::MapDescription d = Pattern(size);
    const fs::path out = fs::path(packed).parent_path() / ("out" + std::to_string(size));
    std::ostringstream err;
    for (auto _ : state) {
        if (mapgen::BuildMap(d, out.string(), packed, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    const double cells = static_cast<double>(size) * size;
    state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildMap)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(2);

// Keeps the per-cell times to print their ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto it = r.counters.find("per_cell");
            if (it != r.counters.end() && !r.error_occurred) {
                g_perCell[std::stoi(r.run_name.args)] = it->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_perCell.count(40) && g_perCell.count(80) && g_perCell[40] > 0) {
        // Per-cell times: the whole-map ratio t(80²) / t(40²) is four times this.
        std::cout << "t(80x80) / t(40x40) = " << 4.0 * g_perCell[80] / g_perCell[40] << " (linear: at most 4.4)\n";
    }
    std::error_code ec;
    fs::remove_all(fs::path(PackedKit()).parent_path(), ec);
    benchmark::Shutdown();
    return 0;
}
