#pragma once
// The script-visible surface of the application constants and the text tables (lua_content.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterContent(lua::Registry& reg);
