/*
 * Builds the script folder paths on first use and hands out references into one stored set. An
 * engine reset discards that set, so a reference must not be kept across it.
 */
#include "script/LuaConst.h"

#include <optional>

#include "content/DataFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

bool LuaConst::openLuaSocket = true;
bool LuaConst::openZbsDebugger = false;

const LuaConst::Folders& LuaConst::Get() {
    static std::optional<Folders> folders;
    // A static initializer runs once, so the hook is added on the first call only, however often
    // the folders are rebuilt. The hook also puts both switches back to their defaults.
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] {
                                                     folders.reset();
                                                     openLuaSocket = true;
                                                     openZbsDebugger = false;
                                                 }),
                                                 true);
    if (!folders) {
        Folders f;
        const std::string data = Brimwork::DataFolder::DataPath();
        f.luaDir = engine::Application::dataPath() + "/Brimwork/Lua";
        f.osDir = "Android";
        // Names are appended directly, so the data path must end with "/": "/d/" gives "/d/lua"
        // and "/d/script".
        f.luaResDir = data + "lua";
        f.encodeDirName = "script";
        f.luaResEncodeDir = data + f.encodeDirName;
        f.zbsDir = f.luaResDir + "/mobdebug/";
        folders = std::move(f);
    }
    return *folders;
}

const std::string& LuaConst::luaDir() {
    return Get().luaDir;
}
const std::string& LuaConst::osDir() {
    return Get().osDir;
}
const std::string& LuaConst::luaResDir() {
    return Get().luaResDir;
}
const std::string& LuaConst::LuaEncodeDirName() {
    return Get().encodeDirName;
}
const std::string& LuaConst::luaResEncodeDir() {
    return Get().luaResEncodeDir;
}
const std::string& LuaConst::zbsDir() {
    return Get().zbsDir;
}
