/*
 * Holds the fields shared by scenario objects and picks the concrete kind when one is read from
 * XML. LoadObject takes type and subType from the element, Create builds the matching record and
 * stamps both values on it, and the virtual Load then fills in the rest. Derived kinds extend
 * Save, Load, Clone and Visit by calling these base versions first, as PassProperty does.
 */
#include "hexmap/ObjectProperty.h"

#include <stdexcept>

#include "hexmap/BrigeProperty.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/PassProperty.h"
#include "hexmap/UnitProperty.h"
#include "hexmap/VillageProperty.h"
#include "hexmap/XmlReader.h"
#include "hexmap/XmlValue.h"
#include "hexmap/XmlWriter.h"

namespace Ostrel {

namespace {

// Accepts the two names or a plain integer: "Unit" and "1" give the same value, while "7" parses
// here and makes Create return null. Text that is neither is reported with the offending value.
ObjectType ParseObjectType(const XmlReader& reader) {
    const auto text = reader.GetAttribute("type");
    if (!text) {
        throw std::runtime_error("XML: required attribute \"type\" is missing on <" + reader.Name() + ">");
    }
    if (*text == "Building") {
        return ObjectType::Building;
    }
    if (*text == "Unit") {
        return ObjectType::Unit;
    }
    // A number is taken as it is; Create decides whether it names a kind.
    try {
        return static_cast<ObjectType>(XmlValue::ParseInt(*text, "type"));
    } catch (const std::runtime_error&) {
        throw std::runtime_error("XML: \"" + *text + "\" names no ObjectType value");
    }
}

// Values without a name are written as their number, which ParseObjectType reads back to the same
// value.
std::string ObjectTypeName(ObjectType t) {
    switch (t) {
    case ObjectType::Building:
        return "Building";
    case ObjectType::Unit:
        return "Unit";
    }
    return XmlValue::FormatInt(static_cast<int32_t>(t));
}

} // namespace

void ObjectProperty::UpdateDisplay(engine::SceneObject*) {}

// Copies into an existing record, including type and subType, without changing its C++ class.
// Overrides call it before copying their own fields.
void ObjectProperty::Clone(const ObjectProperty& o) {
    id = o.id;
    type = o.type;
    subType = o.subType;
    name = o.name;
    modelType = o.modelType;
}

// Builds a plain ObjectProperty, so a derived kind has to override this to keep its own class and
// fields.
std::shared_ptr<ObjectProperty> ObjectProperty::Clone() const {
    return std::make_shared<ObjectProperty>(*this);
}

void ObjectProperty::Save(XmlWriter& writer) const {
    writer.WriteAttributeString("id", XmlValue::FormatInt(id));
    writer.WriteAttributeString("type", ObjectTypeName(type));
    writer.WriteAttributeString("subType", XmlValue::FormatInt(subType));
    writer.WriteAttributeString("name", name);
    writer.WriteAttributeString("modelType", XmlValue::FormatInt(modelType));
}

// Type and subType are not read here, because Create has already set them from the same element. A
// missing name becomes empty text, while id and modelType are required.
void ObjectProperty::Load(XmlReader& reader) {
    id = XmlValue::RequiredInt(reader, "id");
    name = reader.GetAttribute("name").value_or("");
    modelType = XmlValue::RequiredInt(reader, "modelType");
}

std::shared_ptr<ObjectProperty> ObjectProperty::Create(ObjectType type, int32_t subType) {
    std::shared_ptr<ObjectProperty> p;
    if (type == ObjectType::Unit) {
        p = std::make_shared<UnitProperty>();
    } else if (type == ObjectType::Building) {
        switch (subType) {
        case 1:
            p = std::make_shared<CityProperty>();
            break;
        case 2:
            p = std::make_shared<VillageProperty>();
            break;
        case 3:
            p = std::make_shared<BrigeProperty>();
            break;
        case 4:
            p = std::make_shared<PassProperty>();
            break;
        // These four share one class, so the stored subType is what tells them apart afterwards.
        // For example, Building with 6 gives a CommonProperty whose subType is 6.
        case 5:
        case 6:
        case 7:
        case 8:
            p = std::make_shared<CommonProperty>();
            break;
        default:
            break;
        }
    }
    // Set here for all kinds, so the record is saved with the same pair that selected it.
    if (p) {
        p->type = type;
        p->subType = subType;
    }
    return p;
}

std::shared_ptr<ObjectProperty> ObjectProperty::LoadObject(XmlReader& reader) {
    const int32_t subType = XmlValue::RequiredInt(reader, "subType");
    const ObjectType type = ParseObjectType(reader);
    auto p = Create(type, subType);
    // An unknown pair leaves the reader standing on the element, so its content is still ahead for
    // the caller.
    if (p) {
        p->Load(reader);
    }
    return p;
}

void ObjectProperty::RegisterRecordTypes() {
    // The names are storage keys: this one equals what recordType returns for the base, and
    // changing one would break the link to stored records.
    engine::RecordTypes::Register<ObjectProperty>("Ostrel.ObjectProperty");
    engine::RecordTypes::Register<UnitProperty>("Ostrel.UnitProperty");
    engine::RecordTypes::Register<BuildingProperty>("Ostrel.BuildingProperty");
    engine::RecordTypes::Register<CityProperty>("Ostrel.CityProperty");
    engine::RecordTypes::Register<VillageProperty>("Ostrel.VillageProperty");
    engine::RecordTypes::Register<BrigeProperty>("Ostrel.BrigeProperty");
    engine::RecordTypes::Register<PassProperty>("Ostrel.PassProperty");
    engine::RecordTypes::Register<CommonProperty>("Ostrel.CommonProperty");
}

void ObjectProperty::Visit(engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("type", type);
    v.Field("subType", subType);
    v.Field("name", name);
    v.Field("modelType", modelType);
}

} // namespace Ostrel
