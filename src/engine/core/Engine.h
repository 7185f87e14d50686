#pragma once
// The engine: scene registry, frame loop, tasks, destruction and process-wide state.
//
// Frame order (Step):
//   clock advance; queued Start callbacks; fixed steps (FixedUpdate, zero or more); Update;
//   repeating calls and task resumption; LateUpdate; the canvas update (dirty UI meshes rebuilt);
//   rendering (render pass hook); pending screenshots written; end-of-frame
//   task resumption; destruction of what was marked (children first), delayed destructions due;
//   input frame end.
// An exception from one callback or one task step is logged and ends only that callback or task.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

namespace engine {

enum class FramePhase { Idle, Start, Fixed, Update, Tasks, LateUpdate, Render, EndOfFrame, Destroy };

struct RunLimits {
    int64_t frames = -1;  // stop after this many frames (-1: no limit)
    double seconds = -1;  // stop after this much real time (-1: no limit)
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or nullptr.
    static Engine* Current();
    // The live engine; throws std::logic_error when there is none.
    static Engine& Get();
    // True on the thread that made the live engine (the thread that steps frames). Safe to call
    // from any thread; false when no engine exists.
    static bool IsMainThread();

    // One frame with `dt` seconds of unscaled time. Real time advances by the same amount, so
    // tests are deterministic.
    void Step(float dt);
    // Several frames of `dt` each.
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Frames from the real clock at the target frame rate, until a limit is reached or quit is
    // requested. Returns the number of frames run.
    int64_t Run(const RunLimits& limits);
    // Calls OnApplicationQuit on every behaviour (once).
    void Quit();

    Clock& clock() { return clock_; }
    AppSettings& settings() { return settings_; }
    FramePhase phase() const { return phase_; }

    // Scene registry, in creation order.
    std::vector<SceneObject*> AllObjects() const;
    std::vector<SceneObject*> RootObjects() const;
    size_t objectCount() const { return liveObjects_; }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Destruction: at the end of this frame (delay 0), or after `delay` seconds of game time.
    static void Destroy(Object* object, float delay = 0.0f);
    // Now: disable and destroy callbacks run inside this call, children first.
    static void DestroyImmediate(Object* object);
    // Kept when a scene loads. Applies to the object's root.
    static void KeepAcrossLoads(SceneObject* object);
    // Destroys every root object not kept across loads (what loading a scene does first).
    void UnloadScene();

    // Installed by the rendering module; runs in the render phase.
    void SetRenderPass(std::function<void()> pass) { renderPass_ = std::move(pass); }
    bool hasRenderPass() const { return static_cast<bool>(renderPass_); }

    // Process-wide state (singletons, class-wide fields) registers a reset here; every engine's
    // destructor runs all of them, so one test binary can make several engines in turn.
    static void AddResetHook(std::function<void()> hook);

    // Engine-internal entry points used by scene objects, behaviours and tasks.
    void RegisterObject(const std::shared_ptr<SceneObject>& object);
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    void ActivationChanged(SceneObject* object, bool nowActive);
    void BehaviourEnabledChanged(Behaviour* b, bool nowEnabled);
    TaskHandle StartTask(Behaviour* owner, Task task, std::string name);
    void StopTask(const std::shared_ptr<TaskState>& state);
    void StopTasks(Behaviour* owner, const std::string* name);
    std::shared_ptr<TaskState> StartChild(TaskState* parent, Task::Handle child);
    void SetWait(TaskState* state, TaskWait kind, double until, std::function<bool()> pred,
                 AsyncOperationPtr op);
    void AddInvoke(Behaviour* owner, std::function<void()> fn, float delay, float rate, std::string name);
    void CancelInvokes(Behaviour* owner, const std::string* name);
    bool HasInvokes(const Behaviour* owner) const;
    void DestroyComponentNow(Component* c);

    // Calls fn, logging any exception with `what` as context. Returns false when it threw.
    static bool Guard(const char* what, const std::function<void()>& fn);

private:
    void RunStarts();
    void RunFixed();
    void RunBehaviours(void (Behaviour::*callback)(), const char* what);
    void RunInvokes();
    void RunTasks(FramePhase phase);
    void RunDestruction();
    void Resume(const std::shared_ptr<TaskState>& state);
    void FinishTask(const std::shared_ptr<TaskState>& state);
    void DestroyObjectNow(SceneObject* o);
    void DestroyTree(SceneObject* o);
    void Compact();

    struct Invoke {
        Ref<Behaviour> owner;
        const Behaviour* ownerId;
        std::function<void()> fn;
        double due;
        int64_t readyFrame;
        float rate;
        std::string name;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        double due;
        Ref<Object> object;
    };

    Clock clock_;
    AppSettings settings_;
    FramePhase phase_ = FramePhase::Idle;
    std::vector<std::shared_ptr<SceneObject>> objects_; // null slots compacted after each frame
    size_t liveObjects_ = 0;
    std::vector<Behaviour*> behaviours_; // null slots compacted after each frame
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<std::shared_ptr<TaskState>> tasks_;
    std::vector<Invoke> invokes_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::shared_ptr<Object>> graveyard_; // freed after the frame, so callers mid-callback stay valid
    std::shared_ptr<TaskState> currentTask_;
    std::function<void()> renderPass_;
    double fixedAccumulator_ = 0.0;
    bool needsCompact_ = false;
    bool quitDelivered_ = false;
    bool shuttingDown_ = false;
    friend class SceneObject;
    friend class Behaviour;
};

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (o && o->alive() && (includeInactive || o->activeInHierarchy())) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (o && o->alive() && (includeInactive || o->activeInHierarchy())) {
            for (T* t : o->GetComponents<T>()) {
                out.push_back(t);
            }
        }
    }
    return out;
}

} // namespace engine
