#pragma once
// The bundle manager over a folder of packed bundles (with their manifest "bundles"), installed as
// the map code's asset loader while this object lives: the data folder of a throw-away persistent
// path whose "bundles" is that folder. Restores the persistent path when it ends.
#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"

namespace mapgen {

class PackedBundles {
public:
    // Throws std::runtime_error when the folder holds no manifest or it does not load.
    explicit PackedBundles(const std::string& dir);
    ~PackedBundles();
    PackedBundles(const PackedBundles&) = delete;
    PackedBundles& operator=(const PackedBundles&) = delete;

private:
    void Release();

    std::filesystem::path root_;
    std::string previousDataPath_;
    engine::SceneObject* host_ = nullptr;
};

} // namespace mapgen
