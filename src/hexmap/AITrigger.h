#pragma once
// An AI command trigger of a unit: a condition (`type`, an AIConditionType, with its values and the
// armies it watches) and the action it starts.
#include <cstdint>

#include "hexmap/AIActionType.h"
#include "hexmap/ListRef.h"

class XmlReader;
class XmlWriter;

class AITrigger {
public:
    int32_t type = 0;
    int32_t intValue = 0;
    int32_t intValue2 = 0;
    int32_t intValue3 = 0;
    Ostrel::ListRef<int32_t> armies; // none until Init or a read
    AIActionType actionType = static_cast<AIActionType>(0);
    int32_t actionSubType = 0;
    int32_t actionIntValue = 0;
    int32_t actionIntValue2 = 0;
    int32_t actionIntValue3 = 0;
    int32_t actionIntValue4 = 0;

    void Init(AIActionType at);
    // Needs the armies list; throws std::logic_error without one.
    void Save(XmlWriter& writer) const;
    void Load(XmlReader& reader);
    void Visit(engine::FieldVisitor& v);
};
