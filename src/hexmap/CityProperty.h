#pragma once
// A city: owner, facing, whether it is the main city, and its flourishing.
#include "hexmap/BuildingProperty.h"

namespace Ostrel {

class CityProperty : public BuildingProperty {
public:
    int32_t team = 0;
    int32_t dir = 0;
    bool isMainCity = false;
    int32_t flourishing = 0;

    void UpdateDisplay(engine::SceneObject* obj) override;
    void Clone(const ObjectProperty& o) override;
    std::shared_ptr<ObjectProperty> Clone() const override { return std::make_shared<CityProperty>(*this); }
    void Save(XmlWriter& writer) const override;
    void Load(XmlReader& reader) override;
    const char* recordType() const override { return "Ostrel.CityProperty"; }
    void Visit(engine::FieldVisitor& v) override;
};

} // namespace Ostrel
