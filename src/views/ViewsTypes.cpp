/*
 * Runs the registrars one after another, with the board types first.
 */
#include "views/ViewsTypes.h"

void ViewsTypes::Register() {
    RegisterBoardTypes();
    RegisterCameraTypes();
    RegisterMinimapTypes();
    RegisterWorldTypes();
}
