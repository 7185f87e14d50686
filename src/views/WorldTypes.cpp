#include "views/ViewsTypes.h"

void ViewsTypes::RegisterWorldTypes() {}
