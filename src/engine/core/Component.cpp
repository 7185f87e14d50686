/*
 * Connects components and behaviours to their object and to the engine. Name, tag and transform
 * come from the owning object, while enabling, tasks and repeating calls are passed on to the
 * engine, which holds the lists and does the work.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/TaskState.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::tag() const {
    // Static, because a reference is returned and a component without an owner has no tag to refer
    // to.
    static const std::string untagged = "Untagged";
    return owner_ ? owner_->tag() : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

void Component::setName(std::string name) {
    if (owner_) {
        owner_->setName(std::move(name));
    } else {
        Object::setName(std::move(name));
    }
}

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Set before the engine is told, so OnEnable and OnDisable see the new value and a repeated
    // call from inside them returns early.
    enabled_ = enabled;
    if (Engine* e = Engine::Current(); e && alive()) {
        e->BehaviourEnabledChanged(this, enabled);
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

TaskHandle Behaviour::StartTask(Task task, std::string name) {
    // Get throws when there is no engine, while the stopping and cancelling calls below that use
    // Current do nothing then.
    return Engine::Get().StartTask(this, std::move(task), std::move(name));
}

void Behaviour::StopTask(const TaskHandle& handle) {
    if (auto s = handle.state_.lock()) {
        // A handle to another behaviour's task is ignored.
        if (s->ownerId == this) {
            Engine::Get().StopTask(s);
        }
    }
}

void Behaviour::StopTasks(const std::string& name) {
    if (Engine* e = Engine::Current()) {
        e->StopTasks(this, &name);
    }
}

void Behaviour::StopAllTasks() {
    if (Engine* e = Engine::Current()) {
        e->StopTasks(this, nullptr);
    }
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name) {
    Engine::Get().AddInvoke(this, std::move(fn), delay, rate, std::move(name));
}

void Behaviour::CancelInvoke() {
    if (Engine* e = Engine::Current()) {
        // A null name stands for all of this behaviour's calls.
        e->CancelInvokes(this, nullptr);
    }
}

void Behaviour::CancelInvoke(const std::string& name) {
    if (Engine* e = Engine::Current()) {
        e->CancelInvokes(this, &name);
    }
}

bool Behaviour::IsInvoking() const {
    Engine* e = Engine::Current();
    return e && e->HasInvokes(this);
}

} // namespace engine
