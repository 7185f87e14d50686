#pragma once
// The script-visible surface of the game-server connection (lua_net.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterNet(lua::Registry& reg);
