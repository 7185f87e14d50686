// One asset through the asset-bundle manager (bundle file opened, asset decoded, bundle unloaded)
// against the same work done by hand: the file read, the archive opened with libzip, the entry read
// and decoded. The manager's share should stay within 1.3 times the raw path.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bundles/ResourceManager.h"
#include "content/DataFolder.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Shared set-up for both benchmarks: one image bundle "art", a manifest bundle that names it, and
// a manager that has been given that manifest. `path` points at the same "art" file the manager
// loads, so the raw run decodes identical bytes.
struct Fixture {
    std::string root;
    std::unique_ptr<engine::Engine> engine;
    Brimwork::ResourceManager* mgr = nullptr;
    std::string path;

    Fixture() {
        engine::Log::SetEcho(false);
        // The process id keeps two runs at the same time out of each other's folder.
        root = (std::filesystem::temp_directory_path() / ("vkta-bench-bundle-" + std::to_string(::getpid())))
                   .string();
        engine = std::make_unique<engine::Engine>();
        engine->settings().isPlaying = true;
        engine->settings().persistentDataPath = root;
        const std::string dir = Brimwork::DataFolder::DataPath() + "bundles/";
        std::filesystem::create_directories(dir);

        std::vector<std::uint8_t> rgba(128 * 128 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) {
            // The cast keeps the low 8 bits, so the bytes vary from pixel to pixel: i = 40 gives
            // 280 ^ 1 = 281, stored as 25.
            rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
        }
        const auto png = engine::ImageCodec::EncodePng(128, 128, rgba.data());
        engine::BundleWriter w("art");
        // The manager asks for the asset name "tile", while the raw run looks up the archive entry
        // "tile.png"; both names must stay in step with the benchmarks below.
        w.Add("tile", "Texture2D", std::string(png.begin(), png.end()), "tile.png");
        std::string error;
        path = dir + "art";
        w.WriteFile(path, error);

        engine::AssetBundleManifest::Entry e;
        e.name = "art";
        engine::BundleWriter m("bundles");
        m.Add("AssetBundleManifest", "AssetBundleManifest", engine::AssetBundleManifest::Write({e}),
              "manifest.json");
        m.WriteFile(dir + "bundles", error);

        engine::SceneObject* host = engine::SceneObject::Create("GameManager");
        mgr = host->AddComponent<Brimwork::ResourceManager>();
        // The manifest comes out of the bundle just written, through the manager itself, so both
        // files must be on disk before this point.
        auto manifest = mgr->LoadAssetSync<engine::AssetBundleManifest>("bundles", "AssetBundleManifest");
        mgr->SetManifest(manifest);
    }
    ~Fixture() {
        // The engine goes first, while its files still exist. The error_code overload then keeps a
        // failed removal from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Built by whichever benchmark runs first and kept until the process ends. Both call it before
// their timed loop, so writing the bundles is not measured.
Fixture& F() {
    static Fixture f;
    return f;
}

void BM_ManagerLoad(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        auto tex = f.mgr->LoadAbTexture("art", "tile");
        benchmark::DoNotOptimize(tex.get());
        // Inside the timed loop, so unloading counts towards the manager's time. `tex` still holds
        // its reference here and lets go at the end of the round.
        f.mgr->UnloadAssetBundle("art", true, 1);
    }
}
BENCHMARK(BM_ManagerLoad);

void BM_RawZipDecode(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        zip_error_t err;
        zip_error_init(&err);
        // The 0 tells libzip not to free the buffer, so `bytes` has to outlive the archive.
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
        zip_t* zip = zip_open_from_source(src, ZIP_RDONLY, &err);
        zip_stat_t st;
        zip_stat(zip, "tile.png", 0, &st);
        // zip_stat reports the uncompressed size, which lets a single read take the whole entry.
        std::string payload(st.size, '\0');
        zip_file_t* file = zip_fopen(zip, "tile.png", 0);
        zip_fread(file, payload.data(), st.size);
        zip_fclose(file);
        // Closes the archive without writing anything and releases the source with it, so `src`
        // needs no free of its own.
        zip_discard(zip);
        zip_error_fini(&err);
        auto tex = std::make_shared<engine::Texture2D>(2, 2);
        tex->LoadImage(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
        benchmark::DoNotOptimize(tex.get());
    }
}
BENCHMARK(BM_RawZipDecode);

} // namespace

BENCHMARK_MAIN();
