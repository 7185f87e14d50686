/*
 * Reads one team's victory or defeat conditions from a scenario element: first the outcome and
 * team attributes, then a Condition record for each such child until the closing TeamCondition
 * node.
 */
#include "hexmap/VictoryOrDefeatTeamCondition.h"

#include <stdexcept>

#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"

namespace Ostrel {

namespace {

// Accepts the exact names or their numbers: "Defeat" and " 1 " both give Defeat, since ParseInt
// trims blanks, while "2" throws.
VictoryOrDefeat ParseOutcome(const XmlReader& reader) {
    const auto text = reader.GetAttribute("type");
    if (!text) {
        throw std::runtime_error("XML: required attribute \"type\" is missing on <" + reader.Name() + ">");
    }
    if (*text == "Victory") {
        return VictoryOrDefeat::Victory;
    }
    if (*text == "Defeat") {
        return VictoryOrDefeat::Defeat;
    }
    int32_t n = 0;
    try {
        n = XmlValue::ParseInt(*text, "type");
    } catch (const std::runtime_error&) {
        // Text that is no integer becomes -1, so it fails the range test below and gets the same
        // error as a wrong number.
        n = -1;
    }
    if (n != 0 && n != 1) {
        throw std::runtime_error("XML: \"" + *text + "\" names no VictoryOrDefeat value");
    }
    return static_cast<VictoryOrDefeat>(n);
}

} // namespace

void VictoryOrDefeatTeamCondition::Load(XmlReader& reader) {
    type = ParseOutcome(reader);
    team = XmlValue::RequiredInt(reader, "team");
    // An empty element has no end node to stop the loop below.
    if (reader.IsEmptyElement()) {
        return;
    }
    conditions = NewList<std::shared_ptr<Condition>>();
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element && reader.Name() == "Condition") {
            auto c = std::make_shared<Condition>();
            c->Load(reader);
            conditions->push_back(c);
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == "TeamCondition") {
            break;
        }
    }
}

void VictoryOrDefeatTeamCondition::Visit(engine::FieldVisitor& v) {
    v.Field("team", team);
    v.Field("type", type);
    VisitList(v, "conditions", conditions);
}

} // namespace Ostrel
