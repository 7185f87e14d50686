#pragma once
// The Lua C API of LuaJIT 2.1. Only the binding layer and the folders' lua_<folder>.cpp files
// include this; classes never do.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}
