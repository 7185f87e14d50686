/*
 * Moves a trigger's seven integers between memory and the attributes of one XML element, and hands
 * the same seven to a field visitor. Save and Load work on whichever element is current, so the
 * caller opens or finds it first. The spelling conditon is part of the stored form: if Save and
 * Load differed in it, the value would come back as 0.
 */
#include "hexmap/Trigger.h"

#include "engine/serial/FieldVisitor.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

void Trigger::Save(XmlWriter& writer) const {
    // With no element open in the writer, this first call throws std::logic_error.
    writer.WriteAttributeString("conditon", XmlValue::FormatInt(conditon));
    writer.WriteAttributeString("conditonValue", XmlValue::FormatInt(conditonValue));
    writer.WriteAttributeString("conditonValue2", XmlValue::FormatInt(conditonValue2));
    writer.WriteAttributeString("action", XmlValue::FormatInt(action));
    writer.WriteAttributeString("actionValue", XmlValue::FormatInt(actionValue));
    writer.WriteAttributeString("actionValue2", XmlValue::FormatInt(actionValue2));
    writer.WriteAttributeString("actionValue3", XmlValue::FormatInt(actionValue3));
}

void Trigger::Load(XmlReader& reader) {
    conditon = EditorConfig::ReadInt(reader, "conditon", 0);
    conditonValue = EditorConfig::ReadInt(reader, "conditonValue", 0);
    conditonValue2 = EditorConfig::ReadInt(reader, "conditonValue2", 0);
    action = EditorConfig::ReadInt(reader, "action", 0);
    actionValue = EditorConfig::ReadInt(reader, "actionValue", 0);
    actionValue2 = EditorConfig::ReadInt(reader, "actionValue2", 0);
    actionValue3 = EditorConfig::ReadInt(reader, "actionValue3", 0);
}

void Trigger::Visit(engine::FieldVisitor& v) {
    v.Field("conditon", conditon);
    v.Field("conditonValue", conditonValue);
    v.Field("conditonValue2", conditonValue2);
    v.Field("action", action);
    v.Field("actionValue", actionValue);
    v.Field("actionValue2", actionValue2);
    v.Field("actionValue3", actionValue3);
}
