#pragma once
// The script-visible surface of the shared utilities (lua_common.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterCommon(lua::Registry& reg);
