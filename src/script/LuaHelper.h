#pragma once
// Managers and a few callbacks for the scripts. The type look-up (GetType) needs the state's type
// registry and lives with the bindings.
#include <optional>
#include <string>
#include <vector>

#include "lua/LuaRef.h"

namespace Brimwork {

class LuaHelper {
public:
    // Calls `func` (when set) with the buffer, then logs its length as a warning.
    static void OnCallLuaFunc(const std::string& data, const lua::LuaRef& func);
    // Logs the text and its length in UTF-16 units as a warning, then calls `func` (when set).
    static void OnJsonCallFunc(const std::string& data, const lua::LuaRef& func);
    // Nothing fills the error list, so there is never one.
    static const std::optional<std::vector<std::string>>& Errors() { return errors; }

    static std::optional<std::vector<std::string>> errors;
};

} // namespace Brimwork
