#pragma once
// One entry of a debugger listing: the value itself (empty when reading it failed or it is
// missing), its key and the record shown to the debugger.
#include <string>

#include "lua/LuaRef.h"
#include "script/LuaValueInfo.h"

struct SearchValueInfo {
    lua::LuaRef value;
    std::string key;
    LuaValueInfo luaValueInfo;
};
