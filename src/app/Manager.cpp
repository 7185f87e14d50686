#include "app/Manager.h"
