/*
 * Stores and shows the owner and facing of a building, layering two fields over what
 * ObjectProperty already handles. Clone, Save, Load and Visit each run the ObjectProperty step
 * first and then treat team and dir in the same order. A new field has to be added to all four, or
 * it is lost in copies, in stored maps or for visitors.
 */
#include "hexmap/CommonProperty.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void CommonProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("CommonProperty.UpdateDisplay: no object");
    }
    BoardDisplay::Current().CommonRoateFromDir(obj, dir);
    BoardDisplay::Current().UpdateObject(obj, team);
}

// Copies into this existing record. A source of another kind still passes on its ObjectProperty
// part, while team and dir here keep their values.
void CommonProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    if (const auto* other = dynamic_cast<const CommonProperty*>(&o)) {
        team = other->team;
        dir = other->dir;
    }
}

void CommonProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("team", XmlValue::FormatInt(team));
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
}

void CommonProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    team = XmlValue::RequiredInt(reader, "team");
    dir = XmlValue::RequiredInt(reader, "dir");
}

void CommonProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("team", team);
    v.Field("dir", dir);
}

} // namespace Ostrel
