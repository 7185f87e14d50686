#include "views/ViewsTypes.h"

void ViewsTypes::RegisterBoardTypes() {}
