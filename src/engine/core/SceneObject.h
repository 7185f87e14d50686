#pragma once
// A named object of the scene: tag, layer, active flag, a transform and ordered components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;

class SceneObject final : public Object {
public:
    // Use Create: every scene object is owned by the engine's scene registry.
    explicit SceneObject(std::string name);
    ~SceneObject() override;
    std::string typeName() const override { return "SceneObject"; }

    // Makes an object at the root of the scene, active, with a plain transform.
    static SceneObject* Create(std::string name = "New Object");
    // Same, with a transform of a derived type (the UI's rect transform).
    template <class T> static SceneObject* CreateWith(std::string name) {
        static_assert(std::is_base_of_v<Transform, T>);
        return CreateWithTransform(std::move(name), std::make_shared<T>());
    }
    static SceneObject* CreateWithTransform(std::string name, std::shared_ptr<Transform> transform);

    Transform* transform() const { return transform_; }
    // Swaps the plain transform for a derived one (keeps position, parent and children).
    Transform* ReplaceTransform(std::shared_ptr<Transform> transform);

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // One of the 32 layers (engine/core/Layers.h); another number is an error.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Kept when a scene loads (applies to the object's root).
    bool keptAcrossLoads() const { return keep_; }

    // Adds a component; when the object is active its creation callback runs inside this call.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponent(std::shared_ptr<Component>(std::move(c)));
        return raw;
    }
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (auto& c : components_) {
            if (c->alive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->alive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // The hierarchy seen from objects (the transform holds it).
    int childCount() const;
    SceneObject* child(int index) const;
    SceneObject* parentObject() const;
    // Visits this object and every descendant, depth first, parents before children.
    template <class F> void ForEachInTree(F&& f, bool includeInactive = true) const;

    // Scene look-ups. Find accepts a path "a/b/c"; a leading "/" anchors it at a root object.
    static SceneObject* Find(const std::string& nameOrPath);
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindAllWithTag(const std::string& tag);

private:
    friend class Engine;
    friend class Transform;
    void AttachTransform(std::shared_ptr<Transform> transform);

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool keep_ = false;
    bool destroyMarked_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    size_t registryIndex_ = 0;
};

} // namespace engine

namespace engine {

template <class F> void SceneObject::ForEachInTree(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) {
        return;
    }
    f(const_cast<SceneObject*>(this));
    const int n = childCount();
    for (int i = 0; i < n; ++i) {
        child(i)->ForEachInTree(f, includeInactive);
    }
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    const int n = childCount();
    for (int i = 0; i < n; ++i) {
        SceneObject* o = child(i);
        if (!includeInactive && !o->activeSelf()) {
            continue;
        }
        if (T* t = o->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) {
        return out;
    }
    ForEachInTree(
        [&](SceneObject* o) {
            for (T* t : o->GetComponents<T>()) {
                out.push_back(t);
            }
        },
        includeInactive);
    return out;
}

template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parentObject()) {
        if (T* c = o->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}

} // namespace engine

// Scene objects always come with their transform.
#include "engine/core/Transform.h"
