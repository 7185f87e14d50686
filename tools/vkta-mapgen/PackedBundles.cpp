/*
 * Lets the engine read a folder of packed bundles by pointing its persistent data path at a
 * temporary folder that holds a symlink to them. The constructor then steps the engine until the
 * manifest arrives, and Release undoes the path, the folder and the manager object for both the
 * destructor and a failed load.
 */
#include "PackedBundles.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "bundles/BundlesTypes.h"
#include "bundles/ResourceManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "hexmap/ResourceManagerAssetLoader.h"

namespace fs = std::filesystem;

namespace mapgen {

PackedBundles::PackedBundles(const std::string& dir) {
    std::error_code ec;
    const fs::path bundles = fs::absolute(dir, ec);
    if (ec || !fs::exists(bundles / "bundles")) {
        throw std::runtime_error("no packed bundles (with their manifest \"bundles\") in " + dir);
    }
    // The process id keeps two runs at the same time out of each other's folder; leftovers under a
    // reused id are removed first.
    const fs::path tmp = fs::temp_directory_path() / ("vkta-mapgen-" + std::to_string(::getpid()));
    fs::remove_all(tmp, ec);
    fs::create_directories(tmp / "vkta", ec);
    fs::create_directory_symlink(bundles, tmp / "vkta" / "bundles", ec);
    if (ec) {
        throw std::runtime_error("cannot lay out a data folder for " + dir + ": " + ec.message());
    }
    root_ = tmp;
    // Saved before the overwrite, since Release writes it back.
    previousDataPath_ = engine::Application::settings().persistentDataPath;
    engine::Application::settings().persistentDataPath = tmp.string();
    Brimwork::RegisterBundlesTypes();
    host_ = engine::SceneObject::Create("GameManager");
    auto* mgr = host_->AddComponent<Brimwork::ResourceManager>();
    bool ready = false;
    mgr->Initialize("bundles", [&ready] { ready = true; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready && std::chrono::steady_clock::now() < until) {
        engine::Engine::Current()->Step(1.0f / 60.0f);
    }
    if (!ready || !mgr->manifest()) {
        // The destructor does not run when a constructor throws, so the clean-up is called here.
        Release();
        throw std::runtime_error("the manifest of " + dir + " did not load");
    }
    // Looked up by its object at each load, so the loader never outlives the manager.
    Ostrel::ResourceManagerAssetLoader::InstallFor(nullptr);
}

PackedBundles::~PackedBundles() {
    Release();
}

void PackedBundles::Release() {
    if (host_) {
        engine::Engine::DestroyImmediate(host_);
        host_ = nullptr;
    }
    engine::Application::settings().persistentDataPath = previousDataPath_;
    std::error_code ec;
    // remove_all deletes the symlink itself and does not follow it, so the packed bundles stay.
    fs::remove_all(root_, ec);
}

} // namespace mapgen
