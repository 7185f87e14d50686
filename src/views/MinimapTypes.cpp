#include "engine/serial/ComponentTypes.h"
#include "views/FixedMinimapRotation.h"
#include "views/MinimapControl.h"
#include "views/MinimapDrag.h"
#include "views/ViewsTypes.h"

// None of the three stores a field: templates place them, and everything they hold is found again.
void ViewsTypes::RegisterMinimapTypes() {
    using engine::ComponentTypes;
    ComponentTypes::Register<MinimapDrag>("MinimapDrag");
    ComponentTypes::Register<MinimapControl>("MinimapControl");
    ComponentTypes::Register<FixedMinimapRotation>("FixedMinimapRotation");
}
