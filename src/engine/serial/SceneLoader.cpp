/*
 * Turns scene JSON into live root objects and back, with the active name and the load listeners
 * held in one process-wide state. Load passes a file's text to LoadText, which parses it for
 * LoadJson; there the shape is checked, the old scene unloaded, the name set, the objects built
 * and the listeners told, in that order. LoadText turns a SerialError into a log entry and false,
 * while LoadJson lets it through. SaveJson gathers the roots for one writer, and Save puts the
 * result in a file.
 */
#include "engine/serial/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TemplateReader.h"
#include "engine/serial/TemplateWriter.h"

namespace engine {
namespace {

struct State {
    std::string activeName;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners;
    int nextToken = 1;
};

State& S() {
    static State s;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // The hook leaves nextToken alone, so a token kept from before a reset cannot match a
        // listener added after it.
        Engine::AddResetHook([] {
            S().activeName.clear();
            S().listeners.clear();
        });
    }
    return s;
}

std::string& ActiveName() {
    return S().activeName;
}

} // namespace

const std::string& SceneLoader::activeSceneName() {
    return ActiveName();
}

void SceneLoader::LoadJson(const nlohmann::ordered_json& scene, const std::string& source) {
    if (!scene.is_object()) {
        throw SerialError(source + ": a scene must be a JSON object");
    }
    auto objects = scene.find("objects");
    if (objects != scene.end() && !objects->is_array()) {
        throw SerialError(source + ": 'objects' must be a list");
    }
    auto name = scene.find("name");
    if (name != scene.end() && !name->is_string()) {
        throw SerialError(source + ": 'name' must be a text");
    }
    if (objects != scene.end()) {
        for (const auto& o : *objects) {
            TemplateReader::Check(o, source);
        }
    }
    // The checks above come first because the old scene is gone after this line. The name changes
    // between unloading and building, so callbacks of the new objects already read the new name.
    Engine::Get().UnloadScene();
    ActiveName() = name != scene.end() ? name->get<std::string>() : std::string();
    if (objects != scene.end()) {
        TemplateReader reader(source);
        reader.Build(*objects);
    }
    // Copied because a listener may load another scene and so change the active name; the rest of
    // this round still gets this one.
    const std::string loaded = ActiveName();
    auto listeners = S().listeners; // a listener may add or remove listeners
    for (auto& entry : listeners) {
        auto& fn = entry.second;
        Engine::Guard("scene loaded listener", [&] { fn(loaded); });
    }
}

int SceneLoader::AddLoadedListener(std::function<void(const std::string&)> listener) {
    State& s = S();
    s.listeners.emplace_back(s.nextToken, std::move(listener));
    return s.nextToken++;
}

void SceneLoader::RemoveLoadedListener(int token) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [token](const auto& e) { return e.first == token; }), l.end());
}

bool SceneLoader::LoadText(std::string_view text, const std::string& source) {
    try {
        nlohmann::ordered_json j;
        try {
            j = nlohmann::ordered_json::parse(text.begin(), text.end());
        } catch (const nlohmann::json::parse_error& e) {
            throw SerialError(source + ": malformed JSON at byte " + std::to_string(e.byte) + ": " +
                              e.what());
        }
        LoadJson(j, source);
        return true;
    } catch (const SerialError& e) {
        Log::Error(std::string("scene not loaded: ") + e.what());
        return false;
    }
}

bool SceneLoader::Load(const std::string& path) {
    // Binary mode keeps line endings as stored, so the byte position in a parse error fits the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("scene not loaded: " + path + " cannot be read");
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return LoadText(s.str(), path);
}

nlohmann::ordered_json SceneLoader::SaveJson(const std::string& sceneName) {
    std::vector<const SceneObject*> roots;
    for (SceneObject* o : Engine::Get().RootObjects()) {
        // Kept objects outlive a load, so storing them would add a second copy beside the live one
        // when the scene is loaded again.
        if (!o->keptAcrossLoads()) {
            roots.push_back(o);
        }
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["name"] = sceneName;
    TemplateWriter w;
    j["objects"] = w.SaveObjects(roots);
    return j;
}

bool SceneLoader::Save(const std::string& path, const std::string& sceneName) {
    ObjectTemplate t(sceneName, std::make_shared<const nlohmann::ordered_json>(SaveJson(sceneName)));
    return t.SaveFile(path);
}

} // namespace engine
