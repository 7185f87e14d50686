#pragma once
// The script-visible surface of the script host folder (lua_script.cpp).
namespace lua {
class Registry;
}

void RegisterScript(lua::Registry& reg);
