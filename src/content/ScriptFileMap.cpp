/*
 * Keeps index rows findable by script key: AddIfScript filters by the Url prefix and stores a copy
 * of the row, and Find hands out a pointer into the map, valid until that entry is cleared.
 */
#include "content/ScriptFileMap.h"

#include "engine/core/Engine.h"

namespace Brimwork {

ScriptFileMap& ScriptFileMap::Shared() {
    static ScriptFileMap map;
    // A static initialiser runs once, so repeated calls to Shared add a single reset hook.
    static const bool registered = [] {
        engine::Engine::AddResetHook([] { map.Clear(); });
        return true;
    }();
    (void)registered;
    return map;
}

bool ScriptFileMap::IsScriptUrl(const std::string& url) {
    return url.starts_with(kScriptPrefix);
}

std::string ScriptFileMap::ScriptKey(const std::string& url) {
    // 4 is the length of kScriptPrefix, so both must change together. "lua/ui/main" gives
    // "ui/main"; a Url shorter than 4 characters makes substr throw, hence the prefix test first.
    return url.substr(4);
}

bool ScriptFileMap::AddIfScript(const Ostrel::ResTable& row) {
    if (!IsScriptUrl(row.Url)) {
        return false;
    }
    rows_.insert_or_assign(ScriptKey(row.Url), row);
    return true;
}

const Ostrel::ResTable* ScriptFileMap::Find(const std::string& key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

} // namespace Brimwork
