#pragma once
// Adds the component registered under a type name (the real type once its library registered it).
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/serial/ComponentTypes.h"

namespace mapgen {

inline engine::Component* AddRegistered(engine::SceneObject* o, const std::string& typeName) {
    const engine::ComponentType* t = engine::ComponentTypes::Find(typeName);
    if (!t) {
        throw std::runtime_error("the component type \"" + typeName + "\" is not registered");
    }
    return o->AddComponent(t->make());
}

} // namespace mapgen
