#pragma once
// The native Lua modules the state opens: lua-cjson, LuaSocket and LuaSec from their packages,
// and small modules of our own (struct, mt_random, and the pb, protobuf_c, crypt stand-ins).
#include "lua/LuaApi.h"

extern "C" {
// Debian's lua-cjson, lua-socket and lua-sec (linked directly; they take lua_* from LuaJIT).
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_ssl_core(lua_State* L);
int luaopen_ssl_context(lua_State* L);
int luaopen_ssl_x509(lua_State* L);
int luaopen_ssl_config(lua_State* L);

// Ours.
int luaopen_pb(lua_State* L);
int luaopen_protobuf_c(lua_State* L);
int luaopen_crypt(lua_State* L);
int luaopen_struct(lua_State* L);
int luaopen_mt_random(lua_State* L);
}
