#pragma once
// What the map needs of its board camera rig (the component on the child "HexCamera"): the bounds
// the rig may move in and the camera that looks at the board. The views code's rig derives from
// this and registers under the same type name, so stored maps get the real rig.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace Ostrel {

class HexCameraBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.HexCamera"; }

    virtual void SetBound(engine::Vec3 /*lb*/, engine::Vec3 /*rt*/) {}
    // The camera that renders the board: here the first camera on the rig or below it.
    virtual engine::Camera* GetCamera() { return GetComponentInChildren<engine::Camera>(); }
    // Where the rig may stand when asked to move to `position` (the minimap moves it so): here
    // anywhere; the real rig keeps it inside its bounds at ground height.
    virtual engine::Vec3 ClampPosition(engine::Vec3 position) const { return position; }
};

} // namespace Ostrel
