#pragma once
// The script-visible surface of the message facade (Base and Manager) (lua_app.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterApp(lua::Registry& reg);
