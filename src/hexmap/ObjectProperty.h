#pragma once
// A scenario object placed on a cell: the base of units and buildings. Records turn and tint their
// display model, copy themselves, and write and read themselves as the attributes (and, for units,
// the children) of a "Property" element.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/serial/FieldVisitor.h"
#include "hexmap/ObjectType.h"

class XmlReader;
class XmlWriter;
namespace engine {
class SceneObject;
}

namespace Ostrel {

class ObjectProperty : public engine::PolyRecord {
public:
    int32_t id = 0;
    ObjectType type = ObjectType::Building;
    int32_t subType = 0;
    std::string name;
    int32_t modelType = 0;

    ~ObjectProperty() override = default;

    // Turns and tints the display model. Kinds that act on it refuse a null object.
    virtual void UpdateDisplay(engine::SceneObject* obj);
    // Copies from `o` into this record: the base fields always, a kind's own fields only when `o`
    // is of that kind.
    virtual void Clone(const ObjectProperty& o);
    // A new record of the same kind with every field copied; lists are shared.
    virtual std::shared_ptr<ObjectProperty> Clone() const;
    virtual void Save(XmlWriter& writer) const;
    virtual void Load(XmlReader& reader);

    // The record kind that `type` and `subType` select, or null.
    static std::shared_ptr<ObjectProperty> Create(ObjectType type, int32_t subType);
    // The record described by the "Property" element the reader stands on; null when Create gives
    // none.
    static std::shared_ptr<ObjectProperty> LoadObject(XmlReader& reader);
    // Registers every kind for storage in object templates. Called once by the registrar list.
    static void RegisterRecordTypes();

    const char* recordType() const override { return "Ostrel.ObjectProperty"; }
    void Visit(engine::FieldVisitor& v) override;
};

} // namespace Ostrel
