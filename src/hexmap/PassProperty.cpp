/*
 * Adds an owning team and a facing to the base object record. The overrides run the base version
 * first and then handle these two fields, so the base attributes precede them in the XML.
 */
#include "hexmap/PassProperty.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void PassProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("PassProperty.UpdateDisplay: no object");
    }
    // Facing 1 turns by -60 degrees, 2 by 60, and other values leave the angle at 0.
    TurnFlat(obj, dir == 1 ? -60.0f : dir == 2 ? 60.0f : 0.0f);
    BoardDisplay::Current().UpdatePass(obj, team);
}

void PassProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    // A source of another kind has no such fields, so team and dir then keep their values.
    if (const auto* other = dynamic_cast<const PassProperty*>(&o)) {
        team = other->team;
        dir = other->dir;
    }
}

void PassProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("team", XmlValue::FormatInt(team));
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
}

void PassProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    team = XmlValue::RequiredInt(reader, "team");
    dir = XmlValue::RequiredInt(reader, "dir");
}

void PassProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("team", team);
    v.Field("dir", dir);
}

} // namespace Ostrel
