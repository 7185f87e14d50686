#include "script/LuaLoader.h"

#include <filesystem>
#include <system_error>

#include "content/ScriptFileMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "script/LuaConst.h"

namespace Brimwork {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// From the last "." of the last path component, dot included; empty when there is none.
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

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
    Kept() = std::move(loader);
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    engine::Log::Warning("LuaLoader.AddBundle(" + bundleName +
                         "): scripts are loose files, no bundle is read");
}

const ScriptFileMap& LuaLoader::map() const {
    return map_ ? *map_ : ScriptFileMap::Shared();
}

std::string LuaLoader::MapToStored(const std::string& candidate) const {
    const ScriptFileMap& files = map();
    if (files.size() == 0) {
        return candidate;
    }
    const std::string root = LuaConst::luaResEncodeDir() + "/";
    const Ostrel::ResTable* row = files.Find(ReplaceAll(candidate, root, ""));
    if (!row) {
        return candidate;
    }
    return root + row->Md5 + Extension(candidate);
}

std::optional<std::string> LuaLoader::FindFile(const std::string& fileName) const {
    if (fileName.empty()) {
        return std::string();
    }
    if (IsRooted(fileName)) {
        return EndsWith(fileName, ".lua") ? fileName : fileName + ".lua";
    }
    std::string name = fileName;
    if (EndsWith(name, ".lua")) {
        name.resize(name.size() - 4);
    }
    for (const std::string& tpl : searchPaths()) {
        const std::string candidate = MapToStored(ReplaceAll(tpl, "?", name));
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) const {
    // The bytes are handed over as stored: scripts are not encoded.
    return lua::FileFinder::ReadFile(fileName);
}

} // namespace Brimwork
