/*
 * Runs the life of a Lua state in three stages. Awake creates the loader and the state and
 * registers classes, InitStart adds search paths, runs the main script and attaches the per-frame
 * loop, and Close takes all of it down in reverse. InitStart needs Awake to have run, and calls
 * into Lua need the state to be open. Script reads go through the current file finder, also for
 * the reader that Awake installs in Util.
 */
#include "script/LuaManager.h"

#include <algorithm>

#include "app/lua_app.h"
#include "common/Util.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "lua/EngineBindings.h"
#include "lua/ScriptTasks.h"
#include "script/LuaComponent.h"
#include "script/LuaConst.h"
#include "script/LuaLoader.h"
#include "script/lua_script.h"

namespace Brimwork {

namespace {

// Built on first use with the default registrars. SetRegistrars replaces the whole list, and Awake
// reads it, so a change affects only hosts awakened afterwards.
std::vector<LuaManager::Registrar>& RegistrarList() {
    static std::vector<LuaManager::Registrar> list{lua::RegisterEngine, RegisterApp, RegisterScript};
    return list;
}

bool EndsWith(const std::string& s, char c) {
    return !s.empty() && s.back() == c;
}

} // namespace

LuaManager::LuaManager() = default;

// After an explicit Close this second pass finds the loop, state and loader already null.
LuaManager::~LuaManager() {
    Close();
}

void LuaManager::SetRegistrars(std::vector<Registrar> registrars) {
    RegistrarList() = std::move(registrars);
}

const std::vector<LuaManager::Registrar>& LuaManager::Registrars() {
    return RegistrarList();
}

// Handed out by reference, so callers fill the one shared map directly. An engine reset empties
// it, while Close leaves it alone.
LuaManager::FileCache& LuaManager::fileCaches() {
    static FileCache cache;
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] { cache.clear(); }), true);
    return cache;
}

LuaManager::TableCache& LuaManager::tableCaches() {
    static TableCache cache;
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] { cache.clear(); }), true);
    return cache;
}

void LuaManager::Awake() {
    // Templates loaded from here on may carry script components.
    LuaComponent::RegisterComponentTypes();
    // The loader has to exist before the state, which takes its script root from it. The kept
    // reference lets the finder outlive this host's own pointer.
    loader_ = std::make_shared<LuaLoader>();
    LuaLoader::Keep(loader_);
    // The state takes the script root as its first template (the loader's root).
    lua_ = std::make_unique<lua::State>();
    LuaConst::openLuaSocket = true;
    lua_->ClearStack();
    // Registrars run in list order, which is why base classes must be listed before those deriving
    // from them.
    for (Registrar r : Registrars()) {
        r(lua_->registry());
    }
    lua::ScriptTasks::Register(*lua_, this);
    // The lambda captures nothing and calls a static method, so the installed reader doesn't
    // depend on this host staying alive.
    Ostrel::Util::SetScriptFileReader([](const std::string& name) -> std::optional<Ostrel::Util::Bytes> {
        std::optional<std::string> bytes = ReadScript(name);
        if (!bytes) {
            return std::nullopt;
        }
        return Ostrel::Util::Bytes(bytes->begin(), bytes->end());
    });
}

void LuaManager::OnDestroy() {
    // The state is closed when the component is freed, at the end of the frame, not here: the
    // components of "GameManager" go in one destruction, and the entry among them (the game manager,
    // or the editor entry) still calls Game.OnDestroy and then closes the host itself.
}

void LuaManager::InitStart() {
    if (!lua_ || !lua_->open()) {
        throw lua::Error("LuaManager.InitStart: the Lua state is closed");
    }
    const std::string root = LuaConst::luaResEncodeDir();
    // The empty entry adds the root itself; the others are appended as they stand, giving for
    // example root + "/3rd".
    for (const char* folder : {"", "/3rd", "/UI", "/CommonScript/Logic", "/CommonScript/Data",
                               "/CommonScript/Core", "/Protocol"}) {
        lua_->AddSearchPath(root + folder);
    }
    AddFileSearchPath(root + "/Protocol");
    lua_->Start();
    lua_->ClearStack();

    DoFile("Main.lua");
    // Main can be fetched only after Main.lua has run, since that script is expected to define it.
    // A missing function raises an error instead of leaving a host without its entry point.
    lua::LuaRef main = lua_->GetFunction("Main");
    if (!main.valid()) {
        throw lua::Error("LuaManager.InitStart: the global function Main is missing");
    }
    main.InvokeOnce({});

    if (engine::SceneObject* host = sceneObject()) {
        lua::BeatLoop* beats = host->AddComponent<lua::BeatLoop>();
        // The loop gets a plain pointer to the state, which this host still owns; Close must
        // therefore remove the loop before the state.
        beats->SetState(lua_.get());
        loop_ = engine::Ref<lua::BeatLoop>(beats);
    }
}

// Turns a folder into a search pattern with forward slashes and a closing "?": "lua\Protocol"
// becomes "lua/Protocol/?", and an empty path becomes just "?". A rooted pattern is added as it
// is, a relative one is placed under a platform folder.
void LuaManager::AddFileSearchPath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (!p.empty() && !EndsWith(p, '/')) {
        p += '/';
    }
    p += '?';
    if (lua::FileFinder::IsRooted(p)) {
        lua::FileFinder::Current().AddSearchPath(p);
        return;
    }
    using engine::Platform;
    const Platform platform = engine::Application::platform();
    if (engine::Application::isEditor()) {
        lua::FileFinder::Current().AddSearchPath(engine::Application::dataPath() + "/" + p);
    } else if (platform == Platform::WindowsDesktop || platform == Platform::MacDesktop) {
        lua::FileFinder::Current().AddSearchPath(engine::Application::streamingAssetsPath() + "/" + p);
    }
    // Elsewhere (the devices, and Linux, which takes their branch) a relative folder adds nothing.
}

std::optional<std::string> LuaManager::ReadFile(const std::string& fileName) const {
    return ReadScript(fileName);
}

std::optional<std::string> LuaManager::ReadScript(const std::string& fileName) {
    lua::FileFinder& finder = lua::FileFinder::Current();
    if (std::optional<std::string> bytes = finder.ReadFile(fileName)) {
        return bytes;
    }
    // For "UI/Login.lua" the second try asks for "Login.lua". A name without a slash has no
    // shorter form, so its first miss is final.
    const size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    return finder.ReadFile(fileName.substr(slash + 1));
}

std::vector<lua::LuaRef> LuaManager::DoFile(const std::string& filename) {
    engine::Log::Info("DoFile" + filename);
    // A closed state raises here, whereas CallFunction answers the same condition with an empty
    // result.
    if (!lua_ || !lua_->open()) {
        throw lua::Error("DoFile " + filename + ": the Lua state is closed");
    }
    return lua_->DoFile(filename);
}

std::optional<std::vector<lua::LuaRef>> LuaManager::CallFunction(const std::string& funcName,
                                                                 const std::vector<lua::Arg>& args) {
    return CallFunction(lua_.get(), funcName, args);
}

std::optional<std::vector<lua::LuaRef>>
LuaManager::CallFunction(lua::State* state, const std::string& funcName, const std::vector<lua::Arg>& args) {
    if (!state || !state->open()) {
        return std::nullopt;
    }
    return state->CallFunction(funcName, args);
}

void LuaManager::LuaGC() {
    if (lua_) {
        lua_->Collect();
    }
}

void LuaManager::Close() {
    lua::BeatLoop* beats = loop_.get();
    // Without a current engine the component isn't destroyed here; only the reference is dropped.
    if (beats && engine::Engine::Current()) {
        engine::Engine::DestroyImmediate(beats);
    }
    loop_.reset();
    // The cached class tables die with the state; the cached bytes stay for the next one.
    tableCaches().clear();
    // The state goes after the loop that points at it and the table references that belong to it.
    if (lua_) {
        lua_->Close();
        lua_.reset();
    }
    loader_.reset();
}

} // namespace Brimwork
