#pragma once
// Components attach to scene objects. Behaviours add the enabled flag, the life-cycle callbacks
// and frame-stepped tasks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Task;
class TaskHandle;
struct TaskState;

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;
    // A component shares its object's name.
    void setName(std::string name) override;
    std::string typeName() const override { return "Component"; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Engine-internal hooks for components that are not behaviours (transforms, data holders).
    virtual void OnAttached() {}

protected:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
};

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;
    std::string typeName() const override { return "Behaviour"; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Life-cycle callbacks, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    // Rendering hooks: before a renderer on this object draws; after a camera on this object rendered.
    virtual void OnWillRenderObject() {}
    virtual void OnPostRender() {}

    // Frame-stepped tasks. The first step runs inside this call.
    TaskHandle StartTask(Task task, std::string name = {});
    void StopTask(const TaskHandle& handle);
    // Stops every task of this behaviour with that name; a task of that name that makes the call
    // is spared.
    void StopTasks(const std::string& name);
    void StopAllTasks();

    // Repeating calls on the main thread: first after `delay` seconds of game time, then every
    // `rate` seconds (rate <= 0: once).
    void InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name = {});
    void Invoke(std::function<void()> fn, float delay, std::string name = {}) {
        InvokeRepeating(std::move(fn), delay, 0.0f, std::move(name));
    }
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false; // OnEnable delivered and OnDisable not yet
    size_t slot_ = static_cast<size_t>(-1); // index in the engine's behaviour list
    std::vector<std::weak_ptr<TaskState>> tasks_;
};

} // namespace engine

// Component's template members need the complete scene object.
#include "engine/core/SceneObject.h"
