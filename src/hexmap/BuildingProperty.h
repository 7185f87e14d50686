#pragma once
// Base of the building records; no fields of its own.
#include "hexmap/ObjectProperty.h"

namespace Ostrel {

class BuildingProperty : public ObjectProperty {
public:
    using ObjectProperty::Clone;
    std::shared_ptr<ObjectProperty> Clone() const override {
        return std::make_shared<BuildingProperty>(*this);
    }
    const char* recordType() const override { return "Ostrel.BuildingProperty"; }

protected:
    // Resets the model's turn and turns it about its vertical axis (the facing of a bridge or pass).
    static void TurnFlat(engine::SceneObject* obj, float degrees);
};

} // namespace Ostrel
