#pragma once
// The object tree every built map starts from: the root "HexMap" with a box collider and every
// child the map looks up by name, the frame's eight parts, the board camera rig and the minimap
// camera. The map component itself (the type registered as "Ostrel.HexMap") comes last, so its
// set-up finds all of them. Needs a live engine with the hex map types registered.
#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/SceneObject.h"

namespace mapgen {

// Materials of the frame quads (the kit's "FrameLR", "FrameTB" and "FrameCorner"); any may be null.
struct FrameMaterials {
    std::shared_ptr<engine::Material> lr;
    std::shared_ptr<engine::Material> tb;
    std::shared_ptr<engine::Material> corner;
};

engine::SceneObject* MakeMapSkeleton(const FrameMaterials& frame = {});

} // namespace mapgen
