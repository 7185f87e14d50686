#pragma once
// The script-visible surface of the channel hub, its records and the device information (lua_platform.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterPlatform(lua::Registry& reg);
