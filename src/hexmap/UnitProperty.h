#pragma once
// A unit placed on the map: facing, base unit, commander flag, owner, whether it takes part, whether
// it can change sides, and its AI command triggers.
#include <string>

#include "hexmap/AITrigger.h"
#include "hexmap/ListRef.h"
#include "hexmap/ObjectProperty.h"

namespace Ostrel {

class UnitProperty : public ObjectProperty {
public:
    using TriggerList = std::vector<std::shared_ptr<AITrigger>>;

    UnitProperty() { subType = 1; }

    int32_t dir = 0;
    int32_t baseID = 0;
    bool isCommander = false;
    int32_t team = 2;
    bool enable = true;
    bool canDefect = false;
    ListRef<std::shared_ptr<AITrigger>> aiCommandTriggers = NewList<std::shared_ptr<AITrigger>>();
    std::string modelPath; // in memory only

    void UpdateDisplay(engine::SceneObject* obj) override;
    void Clone(const ObjectProperty& o) override;
    std::shared_ptr<ObjectProperty> Clone() const override { return std::make_shared<UnitProperty>(*this); }
    // Attributes, then a "Triggers" child (action type 1) when the unit has a trigger list.
    void Save(XmlWriter& writer) const override;
    void Load(XmlReader& reader) override;
    const char* recordType() const override { return "Ostrel.UnitProperty"; }
    void Visit(engine::FieldVisitor& v) override;
};

} // namespace Ostrel
