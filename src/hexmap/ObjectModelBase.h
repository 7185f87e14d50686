#pragma once
// What a cell needs of the display object of its unit or building: the object that shows it. The
// board display's model component derives from this.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/FieldVisitor.h"

namespace Ostrel {

class ObjectModelBase : public engine::Behaviour {
public:
    std::string typeName() const override { return "Ostrel.ObjectModel"; }
    engine::Ref<engine::SceneObject> go;
    void Visit(engine::FieldVisitor& v) { v.Field("go", go); }
};

} // namespace Ostrel
