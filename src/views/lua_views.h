#pragma once
// The script-visible surface of the map views (lua_views.cpp).
namespace lua {
class Registry;
} // namespace lua

void RegisterViews(lua::Registry& reg);
