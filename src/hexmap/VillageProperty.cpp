/*
 * Reads, writes, copies and shows the record of a village on the map, adding its team and
 * direction to what the base record handles. In each operation the base part runs first.
 */
#include "hexmap/VillageProperty.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void VillageProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("VillageProperty.UpdateDisplay: no object");
    }
    BoardDisplay::Current().CommonRoateFromDir(obj, dir);
    BoardDisplay::Current().UpdateVillage(obj, team);
}

void VillageProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    // For a record of another kind the cast gives null, and team and dir keep their values.
    if (const auto* other = dynamic_cast<const VillageProperty*>(&o)) {
        team = other->team;
        dir = other->dir;
    }
}

void VillageProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("team", XmlValue::FormatInt(team));
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
}

void VillageProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    // Both attributes must be present: a missing or malformed one throws and ends the load.
    team = XmlValue::RequiredInt(reader, "team");
    dir = XmlValue::RequiredInt(reader, "dir");
}

void VillageProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("team", team);
    v.Field("dir", dir);
}

} // namespace Ostrel
