/*
 * Reads, writes, copies and shows the record of a unit on the map. Each operation runs the base
 * record's part first and then adds the unit's own fields. In XML the plain fields are attributes
 * of the unit's element, and the AI triggers follow as child elements, so Load takes the
 * attributes before it moves the reader on.
 */
#include "hexmap/UnitProperty.h"

#include <stdexcept>

#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void UnitProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("UnitProperty.UpdateDisplay: no object");
    }
    BoardDisplay::Current().CommonRoateFromDir(obj, dir);
    BoardDisplay::Current().UpdateUnit(obj, team);
}

void UnitProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    // A record of another kind gives a null pointer here, so only the base fields are taken from
    // it.
    if (const auto* other = dynamic_cast<const UnitProperty*>(&o)) {
        dir = other->dir;
        baseID = other->baseID;
        team = other->team;
        isCommander = other->isCommander;
        enable = other->enable;
        canDefect = other->canDefect;
        if (other->aiCommandTriggers) {
            // The copy gets its own list, but the entries are shared pointers: adding to one list
            // leaves the other alone, while editing a trigger shows in both units.
            aiCommandTriggers = std::make_shared<TriggerList>(*other->aiCommandTriggers);
        }
    }
}

void UnitProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
    writer.WriteAttributeString("baseID", XmlValue::FormatInt(baseID));
    writer.WriteAttributeString("isCommander", XmlValue::FormatBool(isCommander));
    writer.WriteAttributeString("team", XmlValue::FormatInt(team));
    writer.WriteAttributeString("enable", XmlValue::FormatBool(enable));
    writer.WriteAttributeString("canDefect", XmlValue::FormatBool(canDefect));
    if (!aiCommandTriggers) {
        return;
    }
    // From here attributes land on the child element, so the unit's own had to be written before.
    writer.WriteStartElement("Triggers");
    writer.WriteAttributeString("type",
                                XmlValue::FormatInt(static_cast<int32_t>(AIActionType::ChangeCommand)));
    for (const auto& t : *aiCommandTriggers) {
        if (!t) {
            throw std::invalid_argument("UnitProperty.Save: a trigger of the list is none");
        }
        writer.WriteStartElement("Trigger");
        t->Save(writer);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

void UnitProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    dir = XmlValue::RequiredInt(reader, "dir");
    baseID = XmlValue::RequiredInt(reader, "baseID");
    isCommander = EditorConfig::ReadBool(reader, "isCommander", isCommander);
    team = XmlValue::RequiredInt(reader, "team");
    enable = EditorConfig::ReadBool(reader, "enable", true);
    canDefect = EditorConfig::ReadBool(reader, "canDefect", false);
    // An empty element has no end node; reading on would run into the elements that follow it.
    if (reader.IsEmptyElement()) {
        return;
    }
    auto actionType = static_cast<AIActionType>(0);
    // Triggers before any change-command list are read but not kept.
    auto collecting = NewList<std::shared_ptr<AITrigger>>();
    while (reader.Read()) {
        const auto t = reader.nodeType();
        if (t == XmlReader::NodeType::Element && reader.Name() == "Triggers") {
            actionType = static_cast<AIActionType>(XmlValue::RequiredInt(reader, "type"));
            if (actionType == AIActionType::ChangeCommand) {
                collecting = NewList<std::shared_ptr<AITrigger>>();
                // Both names now refer to one list, so triggers pushed below reach the unit. A
                // later list of this type replaces it.
                aiCommandTriggers = collecting;
            }
        } else if (t == XmlReader::NodeType::Element && reader.Name() == "Trigger") {
            auto trigger = std::make_shared<AITrigger>();
            // The type comes from the enclosing Triggers element, and is set before the trigger
            // reads its own attributes.
            trigger->Init(actionType);
            trigger->Load(reader);
            collecting->push_back(trigger);
        } else if (t == XmlReader::NodeType::EndElement && reader.Name() == "Property") {
            // Stops on the unit's own end node, which leaves the following elements to the caller.
            break;
        }
    }
}

void UnitProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("dir", dir);
    v.Field("baseID", baseID);
    v.Field("isCommander", isCommander);
    v.Field("team", team);
    v.Field("enable", enable);
    v.Field("canDefect", canDefect);
    VisitList(v, "aiCommandTriggers", aiCommandTriggers);
}

} // namespace Ostrel
