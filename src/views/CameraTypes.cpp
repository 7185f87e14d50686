#include "engine/serial/ComponentTypes.h"
#include "views/HexCamera.h"
#include "views/Upscaling.h"
#include "views/UpscalingCamera.h"
#include "views/ViewsTypes.h"

void ViewsTypes::RegisterCameraTypes() {
    // Replaces the map's stand-in of the same name, so stored maps get the real rig.
    engine::ComponentTypes::Register<Ostrel::HexCamera>("Ostrel.HexCamera");
    engine::ComponentTypes::Register<Ostrel::Upscaling>("Upscaling");
    engine::ComponentTypes::Register<Ostrel::UpscalingCamera>("UpscalingCamera");
}
