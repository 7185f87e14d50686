// pb, protobuf_c and crypt: the content opens them but needs nothing from them, so each is an
// empty module table that opens without error.
#include "lua/NativeModules.h"

namespace {
int OpenEmpty(lua_State* L, const char* name) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    luaL_register(L, name, none);
    return 1;
}
} // namespace

extern "C" int luaopen_pb(lua_State* L) {
    return OpenEmpty(L, "pb");
}
extern "C" int luaopen_protobuf_c(lua_State* L) {
    return OpenEmpty(L, "protobuf_c");
}
extern "C" int luaopen_crypt(lua_State* L) {
    return OpenEmpty(L, "crypt");
}
