/*
 * Sets the turn from identity, so repeated calls with one angle don't add up.
 */
#include "hexmap/BuildingProperty.h"

#include "engine/core/SceneObject.h"

namespace Ostrel {

void BuildingProperty::TurnFlat(engine::SceneObject* obj, float degrees) {
    obj->transform()->setLocalRotation(engine::Quat::identity());
    if (degrees != 0.0f) {
        obj->transform()->Rotate(engine::Vec3(0.0f, degrees, 0.0f));
    }
}

} // namespace Ostrel
