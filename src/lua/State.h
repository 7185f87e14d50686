#pragma once
// The Lua state: LuaJIT 2.1 with the standard libraries, the native modules, the class registry,
// chunk loading through the file finder, protected calls with tracebacks, and references that
// stay safe after the state is closed.
//
//   lua::State state;                         // libraries, modules, require through the finder
//   RegisterEngine(state.registry());         // registrars
//   state.AddSearchPath(root);                // root + "/?.lua"
//   state.Start();                            // base script, value types, mt_random
//   state.DoFile("Main");                     // throws lua::Error with the traceback
//   if (auto r = state.CallFunction("Game.OnInitOK")) { ... }
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua/Error.h"
#include "lua/LuaRef.h"

struct lua_State;

namespace lua {

class Registry;
class FileFinder;

struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;
    int liveRefs = 0; // references taken through LuaRef and not yet released
};

class State {
public:
    // The base script the state runs when it starts, found through the finder.
    static constexpr const char* kBaseScript = "BindingBase";

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* L() const;
    Registry& registry() { return *registry_; }
    bool open() const { return core_ != nullptr; }
    static State* From(lua_State* L);

    // Runs the base script and binds the value types it defines, then opens mt_random (stored in
    // package.loaded, no global left behind).
    void Start();
    bool started() const { return started_; }

    // The binding layer's path rule: a rooted folder (else "<path> is not a full path"), "\" to "/",
    // a trailing "/", then "?.lua"; a template already listed is not added again.
    void AddSearchPath(const std::string& fullPath, bool front = false);

    // Loads and runs a chunk; returns what it returns. Throws lua::Error (message and traceback).
    std::vector<LuaRef> DoString(const std::string& chunk, const std::string& chunkName = "chunk");
    std::vector<LuaRef> DoBuffer(const char* data, size_t size, const std::string& chunkName);
    // Script bytes read elsewhere (a cache), run as a chunk named like a file: "@" + name.
    std::vector<LuaRef> RunChunk(const std::string& bytes, const std::string& name) {
        return DoBuffer(bytes.data(), bytes.size(), "@" + name);
    }
    // The file found for `name` through the finder, run as a chunk named by `name`. A missing file
    // raises an error that names it and lists the paths tried.
    std::vector<LuaRef> DoFile(const std::string& name);
    // Runs the module the way require does (cached in package.loaded).
    LuaRef Require(const std::string& module);

    // The global function `name` ("Game.OnInitOK" looks in the global table Game). A missing one is
    // logged and gives nullopt; an error inside it throws lua::Error.
    std::optional<std::vector<LuaRef>> CallFunction(const std::string& name,
                                                    const std::vector<Arg>& args = {});
    LuaRef GetFunction(const std::string& name, bool logMissing = true);

    // One full garbage-collection cycle.
    void Collect();
    // Lua's memory in use, in kilobytes.
    int MemoryKB() const;
    // Empties the stack (top 0).
    void ClearStack();

    // Flags of the native binding library; what they switch is ours to decide (none yet).
    void SetFlag(int bit, bool on);
    bool flag(int bit) const { return (flags_ >> bit) & 1; }

    // Closes the state: every reference becomes inert.
    void Close();
    int liveReferences() const;

private:
    void OpenLibraries();
    void OpenNativeModules();
    void InstallRequire();

    std::shared_ptr<StateCore> core_;
    std::unique_ptr<Registry> registry_;
    bool started_ = false;
    unsigned flags_ = 0;
};

} // namespace lua
