// The script-visible surface of the map views: the board's team display, the two camera rigs, the
// minimap and the world-map components. Only what the scripts use is visible.
#include "views/lua_views.h"

#include "lua/Registry.h"

namespace {

// ---- board objects' team display -------------------------------------------------------------

void RegisterBoard(lua::Registry& /*reg*/) {}

// ---- board camera rig and upscaling ----------------------------------------------------------

void RegisterCamera(lua::Registry& /*reg*/) {}

// ---- minimap ---------------------------------------------------------------------------------

// The interface templates place the minimap's components; scripts never reach them.
void RegisterMinimap(lua::Registry& /*reg*/) {}

// ---- world map: views, auxiliary cameras and its rig -----------------------------------------

void RegisterWorld(lua::Registry& /*reg*/) {}

} // namespace

void RegisterViews(lua::Registry& reg) {
    RegisterBoard(reg);
    RegisterCamera(reg);
    RegisterMinimap(reg);
    RegisterWorld(reg);
}
