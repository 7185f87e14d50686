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

// world map: views, auxiliary cameras and its rig
#include "engine/render/Camera.h"
#include "views/CurvedLineRenderer.h"
#include "views/WorldCanvas.h"
#include "views/WorldmapCamera.h"

namespace {

// ---- board objects' team display -------------------------------------------------------------

void RegisterBoard(lua::Registry& reg) {
    // Apart from the constructor, everything here is static, so scripts pass what they want
    // changed as arguments instead of calling methods on an instance. This is the one class in
    // these registrations that gives scripts a constructor, and the one that names no base. The
    // strings are the names scripts use, so renaming a C++ function leaves scripts working as long
    // as its string stays.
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

void RegisterWorld(lua::Registry& reg) {
    using engine::SceneObject;
    using engine::Transform;
    using engine::Vec3;
    // Scripts get a canvas through Wrap and then adjust the instance through its properties. No
    // constructor is registered, so Wrap is the way in that this table offers.
    reg.Class<WorldCanvas>("WorldCanvas")
        .Base<engine::Behaviour>()
        .Static("Wrap", [](SceneObject* panel, Vec3 position, Transform* parent) {
            // Wrap is registered twice under one name, told apart by the number of arguments. A
            // function pointer cannot carry a default argument, so the three-argument form needs
            // its own lambda, which passes false for adjustRotation.
            return WorldCanvas::Wrap(panel, position, parent, false);
        })
        .Static("Wrap", [](SceneObject* panel, Vec3 position, Transform* parent, bool adjustRotation) {
            return WorldCanvas::Wrap(panel, position, parent, adjustRotation);
        })
        .Static("Show", &WorldCanvas::Show)
        .Static("Hide", &WorldCanvas::Hide)
        .Property("dontAdjustScale", &WorldCanvas::dontAdjustScale)
        .Property("adjustRotation", &WorldCanvas::adjustRotation)
        .Property("ui", &WorldCanvas::ui)
        .Property("offset", &WorldCanvas::offset);

    // Start and Update are callable from scripts, so they can run at moments the engine's own
    // frame order does not choose. Keep them able to run more than once on the same object. The
    // properties bind straight to the fields, with no setter here that would react to a change.
    reg.Class<CurvedLineRenderer>("CurvedLineRenderer")
        .Base<engine::Behaviour>()
        .Method("Update", [](CurvedLineRenderer& c) { c.Update(); })
        .Method("Start", [](CurvedLineRenderer& c) { c.Start(); })
        .Property("lineSegmentSize", &CurvedLineRenderer::lineSegmentSize)
        .Property("lineWidth", &CurvedLineRenderer::lineWidth)
        .Property("showGizmos", &CurvedLineRenderer::showGizmos)
        .Property("gizmoSize", &CurvedLineRenderer::gizmoSize)
        .Property("gizmoColor", &CurvedLineRenderer::gizmoColor)
        .Property("endSize", &CurvedLineRenderer::endSize)
        .Property("endWidth", &CurvedLineRenderer::endWidth)
        .Property("keepSize", &CurvedLineRenderer::keepSize);

    // FocusOn clamps its target itself, while ClampPosition only computes a position and leaves
    // the rig where it is. GetCamera gives a null pointer when the camera is gone, where the rig's
    // own steps throw. Writing a bound moves nothing by itself: the new rectangle counts from the
    // next clamp, and setting isInit to false forces one on the next unlocked Update. That also
    // applies the zoom limits again, so it suits a script that changes several of these values
    // together.
    reg.Class<WorldmapCamera>("WorldmapCamera")
        .Base<engine::Behaviour>()
        .Method("GetCamera", [](WorldmapCamera& c) { return c.GetCamera(); })
        .Static("AngleBetween", &WorldmapCamera::AngleBetween)
        .Method("FocusOn", &WorldmapCamera::FocusOn)
        .Method("ClampPosition", &WorldmapCamera::ClampPosition)
        .Method("SetLock", &WorldmapCamera::SetLock)
        .Method("IsDraging", &WorldmapCamera::IsDraging)
        .Property("stickMinZoom", &WorldmapCamera::stickMinZoom)
        .Property("stickMaxZoom", &WorldmapCamera::stickMaxZoom)
        .Property("swivelMinZoom", &WorldmapCamera::swivelMinZoom)
        .Property("swivelMaxZoom", &WorldmapCamera::swivelMaxZoom)
        .Property("moveSpeedMinZoom", &WorldmapCamera::moveSpeedMinZoom)
        .Property("moveSpeedMaxZoom", &WorldmapCamera::moveSpeedMaxZoom)
        .Property("rotationSpeed", &WorldmapCamera::rotationSpeed)
        .Property("isInit", &WorldmapCamera::isInit)
        .Property("leftBottomBound", &WorldmapCamera::leftBottomBound)
        .Property("rightTopBound", &WorldmapCamera::rightTopBound);
}

} // namespace

// The one entry point, since the helpers above are local to this source. No class registered here
// names another of them as its base, so the four calls do not depend on each other's order. The
// shared base, Behaviour, is only referred to and not registered here.
void RegisterViews(lua::Registry& reg) {
    RegisterBoard(reg);
    RegisterCamera(reg);
    RegisterMinimap(reg);
    RegisterWorld(reg);
}
