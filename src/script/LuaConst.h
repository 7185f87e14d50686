#pragma once
// Where the scripts live. Built from the current data folder when first asked for, and built
// again after an engine reset, so each test engine sees its own data folder.
#include <string>

class LuaConst {
public:
    // The editor's script folder: the application data path + "/Brimwork/Lua" (not read on devices).
    static const std::string& luaDir();
    static const std::string& osDir();
    // The data folder + "lua".
    static const std::string& luaResDir();
    static const std::string& LuaEncodeDirName();
    // The data folder + "script", without a trailing "/": the script root.
    static const std::string& luaResEncodeDir();
    static const std::string& zbsDir();

    static bool openLuaSocket;
    // While false, chunks are named by the name asked for, not by the path they were found at.
    static bool openZbsDebugger;

private:
    struct Folders {
        std::string luaDir;
        std::string osDir;
        std::string luaResDir;
        std::string encodeDirName;
        std::string luaResEncodeDir;
        std::string zbsDir;
    };
    static const Folders& Get();
};
