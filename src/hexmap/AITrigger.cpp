/*
 * Converts a trigger between its fields and XML attributes, and lists the same fields for a
 * visitor. Numbers get an attribute each, while the armies share one as comma-separated text. Init
 * or a Load with armies supplies the list that Save requires.
 */
#include "hexmap/AITrigger.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

// Gives the trigger a fresh empty list, dropping the one it held; the condition and action values
// stay as they are.
void AITrigger::Init(AIActionType at) {
    actionType = at;
    armies = Ostrel::NewList<int32_t>();
}

void AITrigger::Save(XmlWriter& writer) const {
    // Checked before the first attribute is written, so a failure here leaves the writer
    // untouched.
    if (!armies) {
        throw std::logic_error("AITrigger.Save: the trigger has no armies list");
    }
    std::string list;
    for (size_t i = 0; i < armies->size(); ++i) {
        if (i > 0) {
            list += ", ";
        }
        list += XmlValue::FormatInt((*armies)[i]);
    }
    writer.WriteAttributeString("type", XmlValue::FormatInt(type));
    writer.WriteAttributeString("intValue", XmlValue::FormatInt(intValue));
    writer.WriteAttributeString("intValue2", XmlValue::FormatInt(intValue2));
    writer.WriteAttributeString("intValue3", XmlValue::FormatInt(intValue3));
    writer.WriteAttributeString("armies", list);
    writer.WriteAttributeString("actionType", XmlValue::FormatInt(static_cast<int32_t>(actionType)));
    writer.WriteAttributeString("actionSubType", XmlValue::FormatInt(actionSubType));
    writer.WriteAttributeString("actionIntValue", XmlValue::FormatInt(actionIntValue));
    writer.WriteAttributeString("actionIntValue2", XmlValue::FormatInt(actionIntValue2));
    writer.WriteAttributeString("actionIntValue3", XmlValue::FormatInt(actionIntValue3));
    writer.WriteAttributeString("actionIntValue4", XmlValue::FormatInt(actionIntValue4));
}

void AITrigger::Load(XmlReader& reader) {
    type = XmlValue::RequiredInt(reader, "type");
    intValue = XmlValue::RequiredInt(reader, "intValue");
    intValue2 = XmlValue::RequiredInt(reader, "intValue2");
    // An absent or empty attribute keeps the list already held. The view used for splitting points
    // into text, which lives until the end of this block.
    if (const auto text = reader.GetAttribute("armies"); text && !text->empty()) {
        auto list = Ostrel::NewList<int32_t>();
        std::string_view rest(*text);
        for (;;) {
            const size_t comma = rest.find(',');
            // Splits at commas only: "3, 7" yields "3" and then " 7", with the space left for
            // ParseInt to deal with. Without a further comma, substr takes the whole rest; a
            // trailing comma therefore passes on one last empty piece.
            list->push_back(XmlValue::ParseInt(rest.substr(0, comma), "armies"));
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
        // Assigned only after the last piece is parsed, so an exception on the way leaves the old
        // list in place.
        armies = list;
    }
    // Optional, unlike its neighbours: without the attribute the current value stays.
    if (reader.GetAttribute("intValue3")) {
        intValue3 = XmlValue::RequiredInt(reader, "intValue3");
    }
    // The number isn't checked against the enumerators; an unknown one is kept and saved back
    // unchanged.
    actionType = static_cast<AIActionType>(XmlValue::RequiredInt(reader, "actionType"));
    actionSubType = XmlValue::RequiredInt(reader, "actionSubType");
    actionIntValue = XmlValue::RequiredInt(reader, "actionIntValue");
    actionIntValue2 = XmlValue::RequiredInt(reader, "actionIntValue2");
    actionIntValue3 = XmlValue::RequiredInt(reader, "actionIntValue3");
    actionIntValue4 = XmlValue::RequiredInt(reader, "actionIntValue4");
}

void AITrigger::Visit(engine::FieldVisitor& v) {
    v.Field("type", type);
    v.Field("intValue", intValue);
    v.Field("intValue2", intValue2);
    v.Field("intValue3", intValue3);
    Ostrel::VisitList(v, "armies", armies);
    v.Field("actionType", actionType);
    v.Field("actionSubType", actionSubType);
    v.Field("actionIntValue", actionIntValue);
    v.Field("actionIntValue2", actionIntValue2);
    v.Field("actionIntValue3", actionIntValue3);
    v.Field("actionIntValue4", actionIntValue4);
}
