#pragma once
// One script of a script component: its name, its table and the per-frame functions taken from
// the table when the script ran (each empty when the field was not a function).
#include <string>

#include "lua/LuaRef.h"

struct LuaModule {
    std::string name;
    lua::LuaRef luaTable;
    lua::LuaRef luaUpdate;
    lua::LuaRef luaFixedUpdate;
    lua::LuaRef luaLateUpdate;

    // Lets go of the three per-frame functions.
    void ReleaseFunctions() {
        luaUpdate.Release();
        luaFixedUpdate.Release();
        luaLateUpdate.Release();
    }
};
