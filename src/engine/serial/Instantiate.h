#pragma once
// Copies of templates and of live objects. The copy's root is named after the original with the
// suffix "(Clone)" appended directly ("Unit" -> "Unit(Clone)"), as the host code expects. Creation callbacks
// of the copy run inside the call when it ends up active (active itself and under an active parent);
// otherwise at its first activation.
#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "engine/serial/ObjectTemplate.h"

namespace engine {

inline constexpr const char* kCloneSuffix = "(Clone)";

// The template's root pose becomes the local pose under `parent` (or the world pose at the scene
// root); with worldPositionStays the copy keeps the template's pose in world space instead.
SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
// A copy of a live tree. References inside the tree point at the copy's own objects; references
// to objects outside it stay as they are. Without a parent the copy keeps the original's world pose.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);

// The copy of a component's object, returning the copy's component that matches `original`.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr,
               bool worldPositionStays = false) requires std::is_base_of_v<Component, T> {
    const SceneObject* o = original.sceneObject();
    if (!o) {
        return nullptr;
    }
    // The k-th component of the same type: components without a registered type are not copied,
    // so positions alone would not match.
    size_t k = 0;
    for (auto& c : o->components()) {
        if (c.get() == &original) {
            break;
        }
        k += typeid(*c) == typeid(original) ? 1 : 0;
    }
    SceneObject* copy = Instantiate(*o, parent, worldPositionStays);
    if (!copy) {
        return nullptr;
    }
    for (auto& c : copy->components()) {
        if (typeid(*c) == typeid(original) && k-- == 0) {
            return dynamic_cast<T*>(c.get());
        }
    }
    return nullptr;
}

} // namespace engine
