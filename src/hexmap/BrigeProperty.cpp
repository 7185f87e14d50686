/*
 * Extends the base record with a facing, which it copies, saves, loads and shows as a turn of the
 * model. Each override except UpdateDisplay runs the base step first.
 */
#include "hexmap/BrigeProperty.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "hexmap/BoardDisplay.h"
#include "hexmap/EditorConfig.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

void BrigeProperty::UpdateDisplay(engine::SceneObject* obj) {
    if (!obj) {
        throw std::invalid_argument("BrigeProperty.UpdateDisplay: no object");
    }
    // Direction 1 turns by -60 degrees, 2 by 60 and 3 by 90; 0 and other values leave the model
    // unturned.
    TurnFlat(obj, dir == 1 ? -60.0f : dir == 2 ? 60.0f : dir == 3 ? 90.0f : 0.0f);
}

void BrigeProperty::Clone(const ObjectProperty& o) {
    ObjectProperty::Clone(o);
    // A record of another kind passes on its base part only, and dir stays.
    if (const auto* other = dynamic_cast<const BrigeProperty*>(&o)) {
        dir = other->dir;
    }
}

void BrigeProperty::Save(XmlWriter& writer) const {
    ObjectProperty::Save(writer);
    writer.WriteAttributeString("dir", XmlValue::FormatInt(dir));
}

void BrigeProperty::Load(XmlReader& reader) {
    ObjectProperty::Load(reader);
    dir = XmlValue::RequiredInt(reader, "dir");
}

void BrigeProperty::Visit(engine::FieldVisitor& v) {
    ObjectProperty::Visit(v);
    v.Field("dir", dir);
}

} // namespace Ostrel
