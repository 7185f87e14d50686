/*
 * Declares the bridge record, which adds a facing to the base fields and supplies its own copying,
 * storage and display.
 */
#pragma once
// A bridge: its facing, 0 to 3; bridges are never tinted.
#include "hexmap/BuildingProperty.h"

namespace Ostrel {

class BrigeProperty : public BuildingProperty {
public:
    int32_t dir = 0;

    void UpdateDisplay(engine::SceneObject* obj) override;
    void Clone(const ObjectProperty& o) override;
    // Makes a new record of the same kind, whereas the other overload copies into an existing one.
    std::shared_ptr<ObjectProperty> Clone() const override { return std::make_shared<BrigeProperty>(*this); }
    void Save(XmlWriter& writer) const override;
    void Load(XmlReader& reader) override;
    const char* recordType() const override { return "Ostrel.BrigeProperty"; }
    void Visit(engine::FieldVisitor& v) override;
};

} // namespace Ostrel
