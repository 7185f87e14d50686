/*
 * Declares a building record that adds an owner and a facing, copied either into an existing
 * record or as a new one.
 */
#pragma once
// Archer towers, fences, material depots and mines: owner and facing.
#include "hexmap/BuildingProperty.h"

namespace Ostrel {

class CommonProperty : public BuildingProperty {
public:
    int32_t team = 0;
    int32_t dir = 0;

    void UpdateDisplay(engine::SceneObject* obj) override;
    void Clone(const ObjectProperty& o) override;
    // Builds the copy through the copy constructor, so a class derived from this one must override
    // it or its clones lose their derived part.
    std::shared_ptr<ObjectProperty> Clone() const override { return std::make_shared<CommonProperty>(*this); }
    void Save(XmlWriter& writer) const override;
    void Load(XmlReader& reader) override;
    const char* recordType() const override { return "Ostrel.CommonProperty"; }
    void Visit(engine::FieldVisitor& v) override;
};

} // namespace Ostrel
