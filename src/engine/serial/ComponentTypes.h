#pragma once
// The component types a template may name. Each type registers once, by name, with a factory and
// its stored fields:
//
//   ComponentTypes::Register<HexGridView>("HexGridView");   // HexGridView::Visit(FieldVisitor&)
//
// A type without a Visit member has no stored fields. "Transform" is built in: its fields are the
// local position, rotation and scale. Derived transforms register like any other type and call
// ComponentTypes::VisitTransform from their Visit.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> make;
    // Visits the stored fields of a component of this type (never called with another type).
    std::function<void(Component&, FieldVisitor&)> visit;
    // The stored "enabled" flag, for types that have one (behaviours, renderers, colliders).
    std::function<bool(const Component&)> getEnabled;
    std::function<void(Component&, bool)> setEnabled;
};

namespace detail {
template <class T>
concept HasEnabled = requires(T& t, const T& c) {
    { c.enabled() } -> std::convertible_to<bool>;
    t.setEnabled(true);
};
} // namespace detail

class ComponentTypes {
public:
    template <class T> static void Register(const std::string& name);
    // Registering a name again replaces the earlier entry.
    static void Register(ComponentType type);

    static const ComponentType* Find(const std::string& name);
    // The entry of the component's own (most derived) type, or null.
    static const ComponentType* Find(const Component& component);

    // The stored fields of every transform.
    static void VisitTransform(Transform& t, FieldVisitor& v);
    // Visits `c`'s fields, running its serialisation hooks when it has them.
    static void VisitComponent(const ComponentType& type, Component& c, FieldVisitor& v);
};

template <class T> void ComponentTypes::Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "component types derive from Component");
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.make = [] { return std::shared_ptr<Component>(std::make_shared<T>()); };
    t.visit = [](Component& c, FieldVisitor& v) {
        T& self = static_cast<T&>(c);
        if constexpr (std::is_base_of_v<Transform, T> && !detail::HasVisit<T>) {
            VisitTransform(self, v);
        } else if constexpr (detail::HasVisit<T>) {
            self.Visit(v);
        } else {
            (void)self;
            (void)v;
        }
    };
    if constexpr (detail::HasEnabled<T>) {
        t.getEnabled = [](const Component& c) { return static_cast<const T&>(c).enabled(); };
        t.setEnabled = [](Component& c, bool e) { static_cast<T&>(c).setEnabled(e); };
    }
    Register(std::move(t));
}

} // namespace engine
