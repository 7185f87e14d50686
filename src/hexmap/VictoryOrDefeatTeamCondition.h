#pragma once
// The victory or the defeat conditions of one team. Read from the scenario XML only.
#include <cstdint>
#include <memory>

#include "hexmap/Condition.h"
#include "hexmap/ListRef.h"
#include "hexmap/VictoryOrDefeat.h"

class XmlReader;

namespace Ostrel {

class VictoryOrDefeatTeamCondition {
public:
    int32_t team = 0;
    VictoryOrDefeat type = VictoryOrDefeat::Victory;
    ListRef<std::shared_ptr<Condition>> conditions = NewList<std::shared_ptr<Condition>>();

    // With the reader on a "TeamCondition" start.
    void Load(XmlReader& reader);
    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
