#pragma once
// Managers and a few callbacks for the scripts. The type look-up (GetType) needs the state's type
// registry and lives with the bindings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua/LuaRef.h"

namespace Brimwork {

class PanelManager;
class ResourceManager;
class ScriptAssets;
class SoundManager;
class TimerManager;

class LuaHelper {
public:
    // The facade's managers; null when the facade has none under that name.
    static PanelManager* GetPanelManager();
    static SoundManager* GetSoundManager();
    static TimerManager* GetTimerManager();
    // The facade's "ResourceManager". When there is none, one is added (which needs the scene object
    // "GameManager") and initialised with a completion that does nothing; it is returned at once,
    // its manifest still loading.
    static ResourceManager* GetResManager();

    // Shows `error` in an instance of the template "ErrorPanel" of the bundle "prefabs-errorpanel",
    // under the scene object "Message". Without "Message" nothing happens. A template that cannot be
    // loaded, or that carries no ErrorPanel, is logged as an error with the text, which is not lost.
    static void AddError(const std::string& error);
    // Where AddError takes the template from (the asset-bundle manager, through GetResManager, when
    // not set). For tests; an engine reset forgets it.
    static void SetErrorPanelAssets(std::shared_ptr<ScriptAssets> assets);

    // Calls `func` (when set) with the buffer, then logs its length as a warning.
    static void OnCallLuaFunc(const std::string& data, const lua::LuaRef& func);
    // Logs the text and its length in UTF-16 units as a warning, then calls `func` (when set).
    static void OnJsonCallFunc(const std::string& data, const lua::LuaRef& func);
    // Nothing fills the error list, so there is never one.
    static const std::optional<std::vector<std::string>>& Errors() { return errors; }

    static std::optional<std::vector<std::string>> errors;
};

} // namespace Brimwork
