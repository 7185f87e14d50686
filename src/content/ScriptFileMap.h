#pragma once
// Script key (a ResTable row's Url without its leading "lua/") to the row; the Lua host's file
// finder looks scripts up here and reads them from "script/" by the row's digest and extension.
// Rebuilt from scratch each time the index is read. Main thread only.
#include <string>
#include <unordered_map>

#include "content/ResTable.h"

namespace Brimwork {

class ScriptFileMap {
public:
    static constexpr const char* kScriptPrefix = "lua/";

    // The map the Lua host's finder reads and the start-up fills (cleared by the engine reset hook).
    static ScriptFileMap& Shared();

    static bool IsScriptUrl(const std::string& url);
    // The key of a script Url ("lua/" removed); "lua/" alone gives "".
    static std::string ScriptKey(const std::string& url);

    // Stores a script row under its key (a later row with the same key replaces the earlier one)
    // and returns true; other rows are left out.
    bool AddIfScript(const Ostrel::ResTable& row);
    const Ostrel::ResTable* Find(const std::string& key) const;
    void Clear() { rows_.clear(); }
    size_t size() const { return rows_.size(); }
    const std::unordered_map<std::string, Ostrel::ResTable>& rows() const { return rows_; }

private:
    std::unordered_map<std::string, Ostrel::ResTable> rows_;
};

} // namespace Brimwork
