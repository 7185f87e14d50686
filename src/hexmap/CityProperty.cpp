/*
 * Adds owner, facing and city values to the base record and carries them through copying, XML and
 * field visits. Showing a city is left to the installed BoardDisplay, so with the built-in one
 * UpdateDisplay changes nothing on the model.
 */
#include "hexmap/CityProperty.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void CityProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("CityProperty.UpdateDisplay: no object");
    }
    BoardDisplay::Current().CommonRoateFromDir(obj, dir);
    BoardDisplay::Current().UpdateCity(obj, team);
}

void CityProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    // The source may be another kind of record; then only the base part is copied and the city
    // values stay.
    if (const auto* other = dynamic_cast<const CityProperty*>(&o)) {
        team = other->team;
        dir = other->dir;
        isMainCity = other->isMainCity;
        flourishing = other->flourishing;
    }
}

void CityProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("team", XmlValue::FormatInt(team));
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
    writer.WriteAttributeString("isMainCity", XmlValue::FormatBool(isMainCity));
    writer.WriteAttributeString("flourishing", XmlValue::FormatInt(flourishing));
}

void CityProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    team = XmlValue::RequiredInt(reader, "team");
    dir = XmlValue::RequiredInt(reader, "dir");
    // The current value serves as the fallback, so what the record held before loading matters
    // here, while team and dir are required.
    isMainCity = EditorConfig::ReadBool(reader, "isMainCity", isMainCity);
    flourishing = EditorConfig::ReadInt(reader, "flourishing", flourishing);
}

void CityProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("team", team);
    v.Field("dir", dir);
    v.Field("isMainCity", isMainCity);
    v.Field("flourishing", flourishing);
}

} // namespace Ostrel
