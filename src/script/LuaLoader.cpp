/*
 * Finds stored scripts by looking a relative path up in a script map and returning the digest
 * recorded there; reading itself is left to the base finder. One loader at a time can be kept
 * alive in a static slot until an engine reset.
 */
#include "script/LuaLoader.h"

#include "content/ScriptFileMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "script/LuaConst.h"

namespace Brimwork {

namespace {

std::shared_ptr<LuaLoader>& Kept() {
    static std::shared_ptr<LuaLoader> kept;
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] { kept.reset(); }), true);
    return kept;
}

} // namespace

LuaLoader::LuaLoader() : LuaLoader(nullptr) {}

LuaLoader::LuaLoader(ScriptFileMap* map) : map_(map) {
    beZip = false;
    setScriptRoot(LuaConst::luaResEncodeDir());
}

void LuaLoader::Keep(std::shared_ptr<LuaLoader> loader) {
    // Replacing the kept loader releases the previous one, which is freed if nobody else holds it.
    Kept() = std::move(loader);
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    engine::Log::Warning("LuaLoader.AddBundle(" + bundleName +
                         "): scripts are loose files, no bundle is read");
}

const ScriptFileMap& LuaLoader::map() const {
    // Resolved at each look-up, so a loader made without a map doesn't touch the shared one at
    // construction.
    return map_ ? *map_ : ScriptFileMap::Shared();
}

std::optional<std::string> LuaLoader::LookUpStored(const std::string& relativePath) const {
    const Ostrel::ResTable* row = map().Find(relativePath);
    if (!row) {
        return std::nullopt;
    }
    return row->Md5;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) const {
    // The bytes are handed over as stored: scripts are not encoded.
    return lua::FileFinder::ReadFile(fileName);
}

} // namespace Brimwork
