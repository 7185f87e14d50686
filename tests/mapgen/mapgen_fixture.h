#pragma once
// The map tool's tests: an engine with every type the tool registers, the shipped catalogue
// description, folder snapshots, and the kit packed into bundles the way the sample build packs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <sys/wait.h>

#include "MapgenTypes.h"
#include "TerrainKit.h"
#include "nlohmann/json.hpp"
#include "support/TestSupport.h"
#include "views/BoardSampleContent.h"

namespace mgtest {

namespace fs = std::filesystem;

inline nlohmann::json Catalogue() {
    std::ifstream in(std::string(VKTA_MAPS_DIR) + "/TileConfig.json");
    return nlohmann::json::parse(in);
}

// relative path -> bytes, every file under `dir`.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            out[fs::relative(e.path(), dir).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return out;
}

// Where two snapshots first differ ("" when they are the same): gtest's own diff of whole files
// would not end on megabyte texts.
inline std::string FirstDifference(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
    for (const auto& [path, bytes] : a) {
        const auto it = b.find(path);
        if (it == b.end()) {
            return path + " is missing from the second";
        }
        if (it->second != bytes) {
            size_t at = 0;
            while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) {
                ++at;
            }
            return path + " differs at byte " + std::to_string(at) + ": \"" + bytes.substr(at > 40 ? at - 40 : 0, 80) +
                   "\" / \"" + it->second.substr(at > 40 ? at - 40 : 0, 80) + "\"";
        }
    }
    for (const auto& [path, bytes] : b) {
        if (!a.count(path)) {
            return path + " is missing from the first";
        }
    }
    return "";
}

// The exit code of a shell command, its output sent to `log`.
inline int Run(const std::string& command, const std::string& log) {
    const int rc = std::system((command + " >" + log + " 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class MapgenTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        mapgen::RegisterTypes();
    }

    // Writes the kit under `folder`, copies its bundle sources to `folder`/src and packs them into
    // `folder`/packed. Returns the packed folder.
    std::string PackedKit(const std::string& folder) {
        const mapgen::KitResult kit = mapgen::WriteKit(folder + "/kit", Catalogue());
        EXPECT_TRUE(kit.ok) << kit.error;
        fs::create_directories(folder + "/src");
        for (const char* b : {"battle-terrain", "config"}) {
            fs::copy(folder + "/kit/" + b, folder + "/src/" + b, fs::copy_options::recursive);
        }
        Ostrel::BoardSampleContent::WriteBundleSources(folder + "/src"); // the building displays
        Pack(folder + "/src", folder + "/packed");
        return folder + "/packed";
    }
    void Pack(const std::string& src, const std::string& out) {
        const std::string log = temp().file("pack.log");
        ASSERT_EQ(mgtest::Run(std::string(VKTA_PACK_EXE) + " bundles " + src + " " + out, log), 0) << vtest::ReadFile(log);
    }
};

} // namespace mgtest
