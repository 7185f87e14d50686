/*
 * Fills one AI record from XML attributes and lists its fields for a visitor. Load has fallbacks
 * for some attributes, while team, type and priority are required.
 */
#include "hexmap/AIInfo.h"

#include "engine/serial/FieldVisitor.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"

void AIInfo::Load(XmlReader& reader) {
    team = XmlValue::RequiredInt(reader, "team");
    // Needs team read first, as it is the fallback: team 2 without a group gives group 2.
    group = EditorConfig::ReadInt(reader, "group", team);
    type = XmlValue::RequiredInt(reader, "type");
    priority = XmlValue::RequiredInt(reader, "priority");
    autoCommand = EditorConfig::ReadBool(reader, "autoCommand", false);
    // These fallbacks differ from the zeros a record holds before loading.
    initFlag = EditorConfig::ReadInt(reader, "initFlag", 15);
    maxFlag = EditorConfig::ReadInt(reader, "maxFlag", 999);
    incomeFlag = EditorConfig::ReadInt(reader, "incomeFlag", 0);
}

void AIInfo::Visit(engine::FieldVisitor& v) {
    v.Field("team", team);
    v.Field("group", group);
    v.Field("autoCommand", autoCommand);
    v.Field("initFlag", initFlag);
    v.Field("maxFlag", maxFlag);
    v.Field("incomeFlag", incomeFlag);
    v.Field("type", type);
    v.Field("priority", priority);
}
