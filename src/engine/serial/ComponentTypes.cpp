/*
 * Holds the registry that maps stored type names and C++ types to the same shared entry. Loading
 * code can go from a name to a factory, and saving code from a live component to its name.
 * VisitComponent then runs the entry's field list between the serialisation hooks.
 */
#include "engine/serial/ComponentTypes.h"

#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    std::unordered_map<std::string, std::shared_ptr<ComponentType>> byName;
    std::unordered_map<std::type_index, std::shared_ptr<ComponentType>> byType;
    Registry() {
        ComponentType t;
        t.name = "Transform";
        t.type = typeid(Transform);
        t.make = [] { return std::shared_ptr<Component>(std::make_shared<Transform>()); };
        // Transform gets no enabled accessors, so both functions stay empty and must be tested
        // before a call.
        t.visit = [](Component& c, FieldVisitor& v) {
            ComponentTypes::VisitTransform(static_cast<Transform&>(c), v);
        };
        Add(std::move(t));
    }
    void Add(ComponentType t) {
        auto entry = std::make_shared<ComponentType>(std::move(t));
        // When a name is reused for another class, the old class must leave byType too, or
        // Find(component) would still return the replaced entry.
        if (auto old = byName.find(entry->name); old != byName.end()) {
            byType.erase(old->second->type);
        }
        byName[entry->name] = entry;
        byType[entry->type] = entry;
    }
};

Registry& Types() {
    static Registry r;
    return r;
}

} // namespace

void ComponentTypes::Register(ComponentType type) {
    Types().Add(std::move(type));
}

const ComponentType* ComponentTypes::Find(const std::string& name) {
    auto& r = Types();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentTypes::Find(const Component& component) {
    auto& r = Types();
    auto it = r.byType.find(std::type_index(typeid(component)));
    return it == r.byType.end() ? nullptr : it->second.get();
}

void ComponentTypes::VisitTransform(Transform& t, FieldVisitor& v) {
    // The visitor works on copies that start with the current values, so a field missing on load
    // is set back unchanged. Saving never calls the setters.
    Vec3 p = t.localPosition();
    Quat q = t.localRotation();
    Vec3 s = t.localScale();
    v.Field("localPosition", p);
    v.Field("localRotation", q);
    v.Field("localScale", s);
    if (v.loading()) {
        t.setLocalPosition(p);
        t.setLocalRotation(q);
        t.setLocalScale(s);
    }
}

void ComponentTypes::VisitComponent(const ComponentType& type, Component& c, FieldVisitor& v) {
    // Null for a component without hooks. The save hook must run before the fields are read, the
    // load hook after they are filled.
    auto* hooks = dynamic_cast<SerialCallbacks*>(&c);
    if (hooks && !v.loading()) {
        FieldVisitor::CallBeforeSave(*hooks);
    }
    type.visit(c, v);
    if (hooks && v.loading()) {
        FieldVisitor::CallAfterLoad(*hooks);
    }
}

} // namespace engine
