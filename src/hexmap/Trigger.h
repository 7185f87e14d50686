#pragma once
// A map trigger: a condition (a TriggerConditionType with two values) and the action it starts (a
// TriggerActionType with three values). Every attribute is optional and defaults to 0.
#include <cstdint>

class XmlReader;
class XmlWriter;
namespace engine {
class FieldVisitor;
}

class Trigger {
public:
    int32_t conditon = 0;
    int32_t conditonValue = 0;
    int32_t conditonValue2 = 0;
    int32_t action = 0;
    int32_t actionValue = 0;
    int32_t actionValue2 = 0;
    int32_t actionValue3 = 0;

    void Save(XmlWriter& writer) const;
    void Load(XmlReader& reader);
    void Visit(engine::FieldVisitor& v);
};
