#pragma once
// The script utility library: data-folder paths and files, digests, number conversions, random
// numbers, scene look-ups, calls into script functions, clipboard, reachability and logging.
// Separate from Ostrel::Util (common/).
//
// Main thread for everything that touches the engine; md5, md5file and the file members need
// nothing but the path properties. File members let their failures through to the caller (the
// script's protected call reports them); writes replace a file through a temporary name, so a
// failed write keeps the previous content.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "lua/LuaRef.h"

namespace engine {
class Toggle;
class ToggleGroup;
class Transform;
} // namespace engine

namespace Brimwork {

class Util {
public:
    // Paths and files.
    static std::string DataPath();
    static std::string TempDataPath();
    static std::string AppContentPath();
    static std::string GetRelativePath();
    static void SaveTextFile(const std::string& path, const std::string& text);
    // Absent when there is no such file.
    static std::optional<std::string> LoadTextFile(const std::string& path);
    static void SaveByteFile(const std::string& path, const std::string& bytes);
    static std::optional<std::string> LoadByteFile(const std::string& path);
    static bool FileExists(const std::string& path);
    static void DeleteFile(const std::string& path);
    static std::string GetFileText(const std::string& path);
    static std::string md5(const std::string& source);
    static std::string md5file(const std::string& file);

    // Conversions: numbers round half to even; texts are parsed; out of range fails.
    static int32_t Int(double value);
    static int32_t Int(const std::string& text);
    static int64_t Long(double value);
    static int64_t Long(const std::string& text);
    // To a 32-bit float, then to 2 decimals, halves to even.
    static float Float(double value);
    static float Float(const std::string& text);
    static int Random(int min, int max);
    static float Random(float min, float max);
    static std::string Uid(const std::string& uid);
    static int64_t GetTime();
    static engine::Vec3 RotatePoint(const engine::Quat& rotation, const engine::Vec3& point);
    static engine::Vec2 ScreenSize();
    static int GetAllAdditional() { return 31; }

    // Scene.
    static engine::SceneObject* Child(engine::Transform* go, const std::string& subnode);
    static engine::SceneObject* Peer(engine::Transform* go, const std::string& subnode);
    static void ClearChild(engine::Transform* go);
    static engine::Toggle* GetActive(engine::ToggleGroup* aGroup);

    // Script calls through the Lua manager; absent when there is none.
    static std::optional<std::vector<lua::LuaRef>>
    CallMethod(const std::string& module, const std::string& func, const std::vector<lua::Arg>& args = {});
    static lua::LuaRef GetMethod(const std::string& module, const std::string& func);

    // Memory: the asset-bundle manager unloads the assets nothing refers to any more, then the Lua
    // host runs a full collection (when there is a host).
    static void ClearMemory();

    // Clipboard, environment, logging.
    static void Copy(const std::string& str);
    static bool NetAvailable();
    static bool IsWifi();
    static bool CheckEnvironment() { return true; }
    static int CheckRuntimeFile();
    static std::string OpenFilePanel(const std::string&) { return {}; }
    static void Log(const std::string& str);
    static void LogWarning(const std::string& str);
    static void LogError(const std::string& str);

    // A value the scripts keep; nothing else reads it.
    static int Fps;

    // Not visible to the scripts.
    template <class T> static T* Add(engine::SceneObject* go);
    template <class T> static T* Get(engine::SceneObject* go, const std::string& subnode);
};

template <class T> T* Util::Add(engine::SceneObject* go) {
    if (!go) {
        return nullptr;
    }
    for (T* old : go->GetComponents<T>()) {
        engine::Engine::Destroy(old);
    }
    return go->AddComponent<T>();
}

template <class T> T* Util::Get(engine::SceneObject* go, const std::string& subnode) {
    engine::SceneObject* found = go ? Child(go->transform(), subnode) : nullptr;
    return found ? found->GetComponent<T>() : nullptr;
}

} // namespace Brimwork
