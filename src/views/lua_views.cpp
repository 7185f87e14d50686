// The script-visible surface of the map views: the board's team display, the two camera rigs, the
// minimap and the world-map components. Only what the scripts use is visible.
#include "views/lua_views.h"

#include "lua/Registry.h"

// board objects' team display
#include "engine/core/SceneObject.h"
#include "views/TeamDisplayChanger.h"

// board camera rig and upscaling
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "views/HexCamera.h"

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

void RegisterCamera(lua::Registry& reg) {
    using Ostrel::HexCamera;
    // The map hands its rig out as this class (map.hexCamera); the picking camera is nil until
    // the upscaling has started.
    reg.Class<HexCamera>("Ostrel.HexCamera")
        .Base<engine::Behaviour>()
        .Method("IsEmulator", &HexCamera::IsEmulator)
        .Method("GetCamera", [](HexCamera& rig) -> engine::Camera* { return rig.GetCamera(); })
        .Method("Update", [](HexCamera& rig) { rig.Update(); })
        .Static("AngleBetween", &HexCamera::AngleBetween)
        .Method("IsDraging", &HexCamera::IsDraging)
        .Method("FocusOn", &HexCamera::FocusOn)
        .Method("SetBound", [](HexCamera& rig, engine::Vec3 lb, engine::Vec3 rt) { rig.SetBound(lb, rt); })
        .Method("ClampPosition", &HexCamera::ClampPosition)
        .Property("stickMinZoom", &HexCamera::stickMinZoom)
        .Property("stickMaxZoom", &HexCamera::stickMaxZoom)
        .Property("swivelMinZoom", &HexCamera::swivelMinZoom)
        .Property("swivelMaxZoom", &HexCamera::swivelMaxZoom)
        .Property("moveSpeedMinZoom", &HexCamera::moveSpeedMinZoom)
        .Property("moveSpeedMaxZoom", &HexCamera::moveSpeedMaxZoom)
        .Property("rotationSpeed", &HexCamera::rotationSpeed);
}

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
