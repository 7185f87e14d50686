#pragma once
// The display of a building or unit placed on the board: the component on the root of the model
// instance. It holds the scenario object it shows and the object whose looks that record sets (for a
// building, its base piece), and builds a building's display from its model and base-piece
// templates. The looks themselves (turn, team tint, minimap mark) are the record's UpdateDisplay,
// which reaches the board display.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"
#include "hexmap/ObjectProperty.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine

namespace Ostrel {

class HexGrid;

class ObjectModel : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.ObjectModel"; }

    // Stored: the record shown (a copy of its own after a template load), the display object and
    // the cell. The animator is found again on creation.
    std::shared_ptr<ObjectProperty> m_Property;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> go;
    engine::Ref<HexGrid> grid;

    const std::shared_ptr<ObjectProperty>& property() const { return m_Property; }
    // Stores the record and shows it.
    void setProperty(std::shared_ptr<ObjectProperty> p);

    // The record's UpdateDisplay on `go`; nothing without a record.
    void UpdateDisplay();

    // Builds a building's display under `layer`: the model of the building table, its base piece
    // under the model's child "Building", this component on the model, then shows `property` (or
    // the type's default record when none is given). Throws, leaving nothing behind, when an asset
    // is missing or the model has no "Building".
    static ObjectModel* CreateBuilding(int32_t type, engine::Transform* layer, std::shared_ptr<ObjectProperty> property,
                                       int32_t theme);
    // Units have no display of their own here.
    static ObjectModel* CreateUnit(std::shared_ptr<ObjectProperty> property, engine::Transform* layer);

    // The record a building type gets when it is created without one (null for a type outside
    // the table).
    static std::shared_ptr<ObjectProperty> DefaultProperty(int32_t type);

    void Awake() override;
    void Visit(engine::FieldVisitor& v);
};

} // namespace Ostrel
