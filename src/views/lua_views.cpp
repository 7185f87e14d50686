// The script-visible surface of the map views: the board's team display, the two camera rigs, the
// minimap and the world-map components. Only what the scripts use is visible.
#include "views/lua_views.h"

#include "lua/Registry.h"

// board objects' team display
#include "engine/core/SceneObject.h"
#include "views/TeamDisplayChanger.h"

namespace {

// ---- board objects' team display -------------------------------------------------------------

void RegisterBoard(lua::Registry& reg) {
    reg.Class<TeamDisplayChanger>("TeamDisplayChanger")
        .Ctor<>()
        .Static("UpdateCity", &TeamDisplayChanger::UpdateCity)
        .Static("UpdateVillage", &TeamDisplayChanger::UpdateVillage)
        .Static("UpdatePass", &TeamDisplayChanger::UpdatePass)
        .Static("UpdateObject", &TeamDisplayChanger::UpdateObject)
        .Static("UpdateUnit", &TeamDisplayChanger::UpdateUnit)
        .Static("UnderFog", &TeamDisplayChanger::UnderFog)
        .Static("Insight", &TeamDisplayChanger::Insight)
        .Static("HighlightUnit", &TeamDisplayChanger::HighlightUnit)
        .Static("HighlightEquip", &TeamDisplayChanger::HighlightEquip)
        .Static("CancelHighlightUnit", &TeamDisplayChanger::CancelHighlightUnit)
        .Static("CancelHighlightEquip", &TeamDisplayChanger::CancelHighlightEquip);
}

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
