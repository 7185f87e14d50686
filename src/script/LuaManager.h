#pragma once
// The Lua host: makes the state (its native modules are opened by the binding layer), registers
// the script-visible classes, sets the search paths, runs "Main.lua" and its Main(), installs the
// per-frame beats, and runs, calls and collects for the scripts and the host code.
//
// Main thread only. The two caches are class-wide and outlive Close: the script components fill
// them (the table references die with the state, so Close lets them go).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Manager.h"
#include "engine/core/Object.h"
#include "lua/BeatLoop.h"
#include "lua/LuaRef.h"
#include "lua/State.h"

namespace lua {
class Registry;
}

namespace Brimwork {

class LuaLoader;

class LuaManager : public Manager {
public:
    using Registrar = void (*)(lua::Registry&);

    LuaManager();
    ~LuaManager() override;
    std::string typeName() const override { return "Brimwork.LuaManager"; }

    // The registrar list every new host runs: the engine's, the frame's and this folder's classes
    // by default; the executable sets the full list (bases before the classes deriving from them).
    static void SetRegistrars(std::vector<Registrar> registrars);
    static const std::vector<Registrar>& Registrars();

    // Creation: the loader, the state, the classes, the script tasks. No script runs yet.
    void Awake() override;
    void OnDestroy() override;

    // Completes the search paths, starts the state, runs "Main.lua" and Main(), adds the beats.
    void InitStart();
    void AddFileSearchPath(const std::string& path);
    // The file for `fileName` through the finder, else for its last path component alone.
    std::optional<std::string> ReadFile(const std::string& fileName) const;
    static std::optional<std::string> ReadScript(const std::string& fileName);
    std::vector<lua::LuaRef> DoFile(const std::string& filename);
    // Null when the function is missing (logged) or the state is closed.
    std::optional<std::vector<lua::LuaRef>> CallFunction(const std::string& funcName,
                                                         const std::vector<lua::Arg>& args = {});
    static std::optional<std::vector<lua::LuaRef>>
    CallFunction(lua::State* state, const std::string& funcName, const std::vector<lua::Arg>& args = {});
    void LuaGC();
    void Close();
    lua::State* GetLuaState() const { return lua_.get(); }
    lua::BeatLoop* loop() const { return loop_.get(); }
    LuaLoader* loader() const { return loader_.get(); }

    // Script file name -> its bytes (absent: the file was not found).
    using FileCache = std::unordered_map<std::string, std::optional<std::string>>;
    // Script file name -> the class table of a script that defines "new".
    using TableCache = std::unordered_map<std::string, lua::LuaRef>;
    static FileCache& fileCaches();
    static TableCache& tableCaches();

private:
    std::unique_ptr<lua::State> lua_;
    std::shared_ptr<LuaLoader> loader_;
    engine::Ref<lua::BeatLoop> loop_;
};

} // namespace Brimwork
