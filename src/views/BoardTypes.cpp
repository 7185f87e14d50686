#include <memory>

#include "hexmap/BoardDisplay.h"
#include "views/ViewsBoardDisplay.h"
#include "views/ViewsTypes.h"

// The board's objects keep no component of this folder; only the display is installed. An engine's
// teardown puts the built-in one back, so each engine calls this again.
void ViewsTypes::RegisterBoardTypes() {
    Ostrel::BoardDisplay::Install(std::make_shared<Ostrel::ViewsBoardDisplay>());
}
