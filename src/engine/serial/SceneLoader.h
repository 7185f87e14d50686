#pragma once
// Scene files: {"name": "Battle", "objects": [root objects in the template form]}. All roots of a
// scene share one id space, so objects may refer to objects under other roots.
//
// Loading checks the whole file first; a file that cannot be read leaves the current scene as it
// is. Then every root object not kept across loads is destroyed, and the scene's objects are built
// (no name suffix) and activated root by root.
#include <functional>
#include <string>
#include <string_view>

#include "nlohmann/json.hpp"

namespace engine {

class SceneLoader {
public:
    // False, with the reason logged as an error, when the file is missing or malformed.
    static bool Load(const std::string& path);
    static bool LoadText(std::string_view text, const std::string& source);
    // Throws SerialError on a malformed or misshapen scene.
    static void LoadJson(const nlohmann::ordered_json& scene, const std::string& source);

    // The scene form of the current root objects, the ones kept across loads left out.
    static nlohmann::ordered_json SaveJson(const std::string& sceneName);
    static bool Save(const std::string& path, const std::string& sceneName);

    // Name of the last scene loaded ("" before any).
    static const std::string& activeSceneName();

    // Called with the scene's name after each load, once its objects are active. Listeners are
    // dropped when the engine ends. Returns a token for RemoveLoadedListener.
    static int AddLoadedListener(std::function<void(const std::string&)> listener);
    static void RemoveLoadedListener(int token);
};

} // namespace engine
