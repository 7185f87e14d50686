#include "views/ViewsTypes.h"

void ViewsTypes::RegisterCameraTypes() {}
