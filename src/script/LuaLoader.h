#pragma once
// The script file finder of the host: scripts are loose files in the data folder's "script/"
// folder, stored under the MD5 digest of their content, and found through the resource index's
// script map (ScriptFileMap::Shared()). Making a loader makes it the finder the binding layer asks.
#include <memory>
#include <optional>
#include <string>

#include "lua/FileFinder.h"

namespace Brimwork {

class ScriptFileMap;

class LuaLoader : public lua::FileFinder {
public:
    LuaLoader();
    // The map that sends a relative path to its stored copy; the shared index map unless a test
    // gives another one.
    explicit LuaLoader(ScriptFileMap* map);

    // Kept registered after the host that made it lets go (an engine reset drops it).
    static void Keep(std::shared_ptr<LuaLoader> loader);

    // Would load the bundle at the data folder + the lower-case name; scripts are never read from
    // bundles here, so it only logs.
    void AddBundle(const std::string& bundleName);

    std::optional<std::string> ReadFile(const std::string& fileName) const override;

protected:
    // Stored copies are named by the digest the script map gives for the relative path.
    std::optional<std::string> LookUpStored(const std::string& relativePath) const override;

private:
    const ScriptFileMap& map() const;

    ScriptFileMap* map_ = nullptr;
};

} // namespace Brimwork
