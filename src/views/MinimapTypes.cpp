#include "views/ViewsTypes.h"

void ViewsTypes::RegisterMinimapTypes() {}
