/*
 * Turns its object to face straight down in world space, once, at start.
 */
#include "views/FixedMinimapRotation.h"

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"

void FixedMinimapRotation::Start() { transform()->setRotation(engine::Quat::Euler(90.0f, 0.0f, 0.0f)); }
