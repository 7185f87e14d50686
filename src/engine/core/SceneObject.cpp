/*
 * Creates scene objects, manages their components and transform links, and finds them by name,
 * path or tag. Creation registers the object with the engine and then attaches its transform as
 * the first component. Parent and child links live in the transforms, so the active state and path
 * searches follow those. A behaviour added to an active object gets Awake and OnEnable inside the
 * call, while its Start is queued for the engine to run later.
 */
#include "engine/core/SceneObject.h"

#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
    return CreateWithTransform(std::move(name), std::make_shared<Transform>());
}

// Needs a live engine, since Get() throws without one. The returned pointer does not own the
// object: once the local shared_ptr goes, the engine's registry keeps it alive.
SceneObject* SceneObject::CreateWithTransform(std::string name, std::shared_ptr<Transform> transform) {
    Engine& engine = Engine::Get();
    auto object = std::make_shared<SceneObject>(std::move(name));
    engine.RegisterObject(object);
    object->AttachTransform(std::move(transform));
    return object.get();
}

void SceneObject::AttachTransform(std::shared_ptr<Transform> t) {
    t->owner_ = this;
    transform_ = t.get();
    components_.insert(components_.begin(), std::move(t));
    transform_->OnAttached();
}

// The new transform takes over the pose, parent, children and component slot of the old one, which
// must already be attached.
Transform* SceneObject::ReplaceTransform(std::shared_ptr<Transform> t) {
    Transform* old = transform_;
    t->owner_ = this;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    if (t->parent_) {
        for (auto& c : t->parent_->children_) {
            // Swapped in place to keep the sibling order: children [A, old, B] become [A, new, B].
            if (c == old) {
                c = t.get();
            }
        }
    }
    for (Transform* c : t->children_) {
        c->parent_ = t.get();
    }
    old->parent_ = nullptr;
    old->children_.clear();
    old->MarkDestroyed();
    transform_ = t.get();
    for (auto& c : components_) {
        if (c.get() == old) {
            // Saved before the slot is overwritten, as the slot may hold the last reference while
            // a caller is still using the old transform.
            Engine::Get().graveyard_.push_back(c);
            c = t;
        }
    }
    transform_->MarkDirty();
    transform_->OnAttached();
    return transform_;
}

void SceneObject::setLayer(int layer) {
    if (!Layers::Valid(layer)) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0 to " +
                                std::to_string(Layers::kCount - 1));
    }
    layer_ = layer;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parentObject()) {
        if (!o->activeSelf_) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || !alive()) {
        return;
    }
    // Only a change in the effective state is reported. Under an inactive parent, switching
    // activeSelf_ on leaves both values false, so the engine is not told.
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    const bool after = activeInHierarchy();
    if (before != after) {
        Engine::Get().ActivationChanged(this, after);
    }
}

// The component must not be null. Its owner is set before OnAttached so that the callback can use
// it.
Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    raw->OnAttached();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        Engine& e = Engine::Get();
        e.RegisterBehaviour(b);
        if (activeInHierarchy()) {
            b->awoken_ = true;
            Engine::Guard("Awake", [b] { b->Awake(); });
            // Awake may have destroyed or disabled the behaviour, deactivated its object or
            // already led to OnEnable, so everything is checked again. An exception in Awake is
            // logged and does not by itself prevent OnEnable.
            if (b->alive() && b->enabled_ && !b->enableCalled_ && b->owner_ && b->owner_->activeInHierarchy()) {
                b->enableCalled_ = true;
                Engine::Guard("OnEnable", [b] { b->OnEnable(); });
                e.QueueStart(b);
            }
        }
    }
    return raw;
}

int SceneObject::childCount() const { return transform_ ? transform_->childCount() : 0; }

SceneObject* SceneObject::child(int index) const {
    Transform* t = transform_ ? transform_->GetChild(index) : nullptr;
    return t ? t->sceneObject() : nullptr;
}

SceneObject* SceneObject::parentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->sceneObject() : nullptr;
}

namespace {
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    // Empty parts are dropped, so "/A//B/" gives A and B.
    while (std::getline(in, part, '/')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}
} // namespace

SceneObject* SceneObject::Find(const std::string& nameOrPath) {
    Engine* e = Engine::Current();
    if (!e || nameOrPath.empty()) {
        return nullptr;
    }
    // A leading slash limits the first name to root objects; otherwise it may match at any depth.
    // For "/World/Hero/Arm", the root "World" is matched first and "Hero/Arm" is then looked up
    // from its transform.
    const bool rooted = nameOrPath[0] == '/';
    std::vector<std::string> parts = SplitPath(nameOrPath);
    if (parts.empty()) {
        return nullptr;
    }
    std::string rest;
    for (size_t i = 1; i < parts.size(); ++i) {
        rest += (i > 1 ? "/" : "") + parts[i];
    }
    for (SceneObject* o : e->AllObjects()) {
        if (o->name() != parts[0] || !o->activeInHierarchy()) {
            continue;
        }
        if (rooted && o->parentObject()) {
            continue;
        }
        if (rest.empty()) {
            return o;
        }
        // When the rest of the path is not found or is inactive, the search moves on to the next
        // object with the same first name.
        if (Transform* t = o->transform()->Find(rest); t && t->sceneObject()->activeInHierarchy()) {
            return t->sceneObject();
        }
    }
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    Engine* e = Engine::Current();
    if (!e) {
        return nullptr;
    }
    // When several active objects share the tag, the earliest created one wins, because the
    // registry lists objects in creation order.
    for (SceneObject* o : e->AllObjects()) {
        if (o->tag_ == tag && o->activeInHierarchy()) {
            return o;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    if (Engine* e = Engine::Current()) {
        for (SceneObject* o : e->AllObjects()) {
            if (o->tag_ == tag && o->activeInHierarchy()) {
                out.push_back(o);
            }
        }
    }
    return out;
}

} // namespace engine
