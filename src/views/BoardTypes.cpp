#include <memory>

#include "engine/core/Layers.h"
#include "hexmap/BoardDisplay.h"
#include "views/BoardSampleContent.h"
#include "views/ViewsBoardDisplay.h"
#include "views/ViewsTypes.h"

// The board's objects keep no component of this folder; the display is installed and the marks'
// layer named. An engine's teardown puts back the built-in display and layer table, so each engine
// calls this again.
void ViewsTypes::RegisterBoardTypes() {
    Ostrel::BoardDisplay::Install(std::make_shared<Ostrel::ViewsBoardDisplay>());
    engine::Layers::SetName(Ostrel::BoardSampleContent::kMarkLayer, "MinimapMark");
}
