/*
 * Holds the fixed list of shader names, matches names against it exactly, and logs each unknown
 * name once by remembering it in a set that an engine reset empties.
 */
#include "engine/render/BuiltinShaders.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    static std::once_flag hook;
    // The hook reaches the set through Warned() itself, so it must run after this call_once has
    // returned, not inside it.
    std::call_once(hook, [] { Engine::AddResetHook([] { Warned().clear(); }); });
    return warned;
}
} // namespace

const std::vector<std::string>& BuiltinShaders::Names() {
    static const std::vector<std::string> names = {
        "UI/Default",
        "UI/Outline",
        "UI/HSB",
        "vkta/Terrain",
        "vkta/TerrainModel",
        "vkta/GridOverlay",
        "vkta/Water",
        "vkta/Unlit",
        "Toon/Transparent",
        "Toon/TransparentTeam",
        "Standard",
        "Hidden/Invert",
        "Lines/Colored Blended",
        "Mobile/Particles/Additive",
    };
    return names;
}

bool BuiltinShaders::IsKnown(const std::string& name) {
    const auto& names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool BuiltinShaders::WarnIfUnknown(const std::string& name) {
    if (IsKnown(name)) {
        return true;
    }
    // The insertion reports whether the name was new, so checking and recording are one step.
    if (Warned().insert(name).second) {
        Log::Warning("Shader '" + name + "' has no built-in program; it is drawn unlit (_MainTex x _Color).");
    }
    return false;
}

} // namespace engine
