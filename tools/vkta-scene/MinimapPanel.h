#pragma once
// The sample's minimap panel ("MinimapPanel" in "prefabs-minimappanel"): a camera canvas drawn by
// the panel's own camera (tagged "UICamera"), holding the frame image at the screen's lower-left
// corner and, inside it, the raw image that carries MinimapDrag.
#include "engine/core/SceneObject.h"

engine::SceneObject* MakeMinimapPanel();
