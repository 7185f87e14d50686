#pragma once
// The script-visible surface of the widgets, effects, localisation and capture (lua_ui.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterUi(lua::Registry& reg);
