/*
 * Ties the world view components to the names that object templates use for them. The includes
 * supply the full class definitions that the Register template is instantiated with.
 */
#include "engine/render/Camera.h"
#include "engine/serial/ComponentTypes.h"
#include "views/Billboard.h"
#include "views/CityName.h"
#include "views/CurvedLinePoint.h"
#include "views/CurvedLineRenderer.h"
#include "views/DebugLine.h"
#include "views/FollowCamera.h"
#include "views/Gyro.h"
#include "views/MeshSprite.h"
#include "views/TouchCamera.h"
#include "views/ViewsTypes.h"
#include "views/WorldCanvas.h"
#include "views/WorldmapCamera.h"

// Reached through ViewsTypes::Register, after the board, camera and minimap types.
void ViewsTypes::RegisterWorldTypes() {
    using engine::ComponentTypes;
    // The string is what a template is matched by, so renaming a class must leave it alone or
    // change the templates too; here it equals the class's typeName().
    ComponentTypes::Register<WorldCanvas>("WorldCanvas");
    ComponentTypes::Register<CityName>("CityName");
    ComponentTypes::Register<Billboard>("Billboard");
    ComponentTypes::Register<MeshSprite>("MeshSprite");
    ComponentTypes::Register<CurvedLineRenderer>("CurvedLineRenderer");
    ComponentTypes::Register<CurvedLinePoint>("CurvedLinePoint");
    ComponentTypes::Register<TouchCamera>("TouchCamera");
    ComponentTypes::Register<FollowCamera>("FollowCamera");
    ComponentTypes::Register<DebugLine>("DebugLine");
    ComponentTypes::Register<Gyro>("Gyro");
    ComponentTypes::Register<WorldmapCamera>("WorldmapCamera");
}
