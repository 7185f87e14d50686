/*
 * Carries work between threads: actions queued from any thread run in the dispatcher's Update on
 * the main thread, and RunAsync sends work the other way, to a worker pool. Two locked queues, one
 * for immediate and one for delayed actions, belong to the process and not to the component, so
 * work can be queued before a dispatcher exists. Update moves the due actions into its own lists
 * under the lock and runs them after letting it go.
 */
#include "common/Loom.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include "common/WorkerPool.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

std::atomic<int32_t> Loom::maxThreads{8};
std::atomic<int32_t> Loom::numThreads{0};

namespace {

// A delayed action with its due time, or with its bare delay until Update stamps it.
struct PendingDelayed {
    Loom::DelayedQueueItem item;
    bool stamped; // false: item.time still holds the delay (queued off the main thread)
};

// Process-wide dispatcher state. The counts let the frame test the queues without the locks.
struct LoomState {
    std::mutex actionsLock;
    std::vector<Loom::NoDelayedQueueItem> actions;
    std::atomic<size_t> actionsCount{0};
    std::mutex delayedLock;
    std::vector<PendingDelayed> delayed;
    std::atomic<size_t> delayedCount{0};
    std::atomic<Loom*> current{nullptr};
    std::atomic<bool> initialized{false};

    // Clearing both current and initialized returns to the "not made yet" state, so a later
    // Initialize can make a new dispatcher.
    void Reset() {
        {
            std::lock_guard lock(actionsLock);
            actions.clear();
            actionsCount = 0;
        }
        {
            std::lock_guard lock(delayedLock);
            delayed.clear();
            delayedCount = 0;
        }
        current = nullptr;
        initialized = false;
    }
};

LoomState& State() {
    static LoomState* state = [] {
        auto* s = new LoomState(); // never freed: worker threads may queue while the process exits
        engine::Engine::AddResetHook([s] { s->Reset(); });
        return s;
    }();
    return *state;
}

// Either the dispatcher exists or may still be made (work waits for it); false once it shut down.
bool Accepting(LoomState& s) {
    if (!s.initialized.load() && engine::Engine::IsMainThread()) {
        Loom::Initialize();
    }
    // Initialized with no current dispatcher means it was disabled or destroyed. Not initialized
    // means it may still come, so the action is kept.
    if (s.initialized.load() && s.current.load() == nullptr) {
        engine::Log::Warning("Loom: the dispatcher has shut down; a queued action was dropped");
        return false;
    }
    return true;
}

} // namespace

void Loom::Initialize() {
    LoomState& s = State();
    if (s.initialized.load()) {
        return;
    }
    // Returns without setting initialized, so a later call on the main thread during play can
    // still make the dispatcher.
    if (!engine::Application::isPlaying() || !engine::Engine::IsMainThread()) {
        return;
    }
    // Set before the object is made, so a nested Initialize call during creation returns at once
    // instead of making a second one.
    s.initialized = true;
    engine::SceneObject* object = engine::SceneObject::Create("Loom");
    Loom* loom = object->AddComponent<Loom>();
    s.current = loom;
    engine::Engine::KeepAcrossLoads(object);
}

Loom* Loom::Current() {
    Initialize();
    return State().current.load();
}

bool Loom::initialized() {
    return State().initialized.load();
}

void Loom::QueueOnMainThread(Action action, std::any param) {
    QueueOnMainThread(std::move(action), std::move(param), 0.0f);
}

void Loom::QueueOnMainThread(Action action, std::any param, float time) {
    LoomState& s = State();
    if (!Accepting(s)) {
        return;
    }
    // Exactly zero takes the immediate queue. A negative time goes to the delayed one and is due
    // at the next Update that reads it.
    if (time == 0.0f) {
        std::lock_guard lock(s.actionsLock);
        s.actions.push_back(NoDelayedQueueItem{std::move(action), std::move(param)});
        s.actionsCount = s.actions.size();
        return;
    }
    const bool main = engine::Engine::IsMainThread();
    // The engine clock is read here only on the main thread. Other threads store the bare delay,
    // which then counts from the Update that first sees it.
    PendingDelayed pending{
        DelayedQueueItem{main ? engine::Time::time() + time : time, std::move(action), std::move(param)},
        main};
    std::lock_guard lock(s.delayedLock);
    s.delayed.push_back(std::move(pending));
    s.delayedCount = s.delayed.size();
}

// Blocks the caller, in steps of 100 ms, while the running count is at the limit; on the main
// thread that holds up the frame. The result is null because the work runs on the pool and has no
// thread of its own to hand out.
std::thread* Loom::RunAsync(std::function<void()> action) {
    Initialize();
    while (numThreads.load() >= maxThreads.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ++numThreads;
    WorkerPool::Shared().Post([action = std::move(action)] {
        try {
            if (action) {
                action();
            }
        } catch (...) {
            // Background work reports its own failures; here it only has to give its place back.
        }
        // Reached after a failure too, since the catch above swallows it; otherwise the place
        // would stay taken and later callers could wait forever.
        --numThreads;
    });
    return nullptr;
}

void Loom::Awake() {
    LoomState& s = State();
    s.current = this;
    s.initialized = true;
}

void Loom::OnDisable() {
    // The exchange clears current only when it is this dispatcher. It needs a local copy because a
    // failed exchange overwrites its first argument.
    Loom* self = this;
    State().current.compare_exchange_strong(self, nullptr);
}

void Loom::OnDestroy() {
    Loom* self = this;
    State().current.compare_exchange_strong(self, nullptr);
}

// Catches everything, so one failing action does not stop the rest of the batch. An empty action
// raises std::bad_function_call and is logged the same way.
void Loom::Run(const Action& action, const std::any& param) {
    try {
        action(param);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("Loom: queued action failed: ") + e.what());
    } catch (...) {
        engine::Log::Exception("Loom: queued action failed: unknown exception");
    }
}

void Loom::Update() {
    LoomState& s = State();
    if (s.current.load() != this) {
        return; // only the live dispatcher drains the shared queues
    }
    if (s.actionsCount.load() != 0) {
        _currentActions.clear();
        {
            std::lock_guard lock(s.actionsLock);
            // The swap keeps the lock short and leaves it free while actions run, so an action may
            // queue another without deadlock; an immediate one then waits for the next Update.
            _currentActions.swap(s.actions);
            s.actionsCount = 0;
        }
        for (const auto& item : _currentActions) {
            Run(item.action, item.param);
        }
        _currentActions.clear(); // drop what the closures hold now, keep the capacity
    }
    if (s.delayedCount.load() != 0) {
        _currentDelayed.clear();
        const float now = engine::Time::time();
        {
            std::lock_guard lock(s.delayedLock);
            // Moves due items out and closes the gaps in one pass, keeping queue order in both
            // lists. With now = 10 and times 9, 12, 10, the first and third run and 12 moves from
            // index 1 to 0.
            size_t kept = 0;
            for (auto& pending : s.delayed) {
                if (!pending.stamped) {
                    // Turns the delay into a due time once: a delay of 2 first seen at 10 is due
                    // at 12.
                    pending.item.time += now;
                    pending.stamped = true;
                }
                if (pending.item.time <= now) {
                    _currentDelayed.push_back(std::move(pending.item));
                } else {
                    // Skips moving an item onto itself, which could empty its action.
                    if (&s.delayed[kept] != &pending) {
                        s.delayed[kept] = std::move(pending);
                    }
                    ++kept;
                }
            }
            s.delayed.erase(s.delayed.begin() + static_cast<std::ptrdiff_t>(kept), s.delayed.end());
            s.delayedCount = kept;
        }
        // Due actions run in the order they were queued, not by due time.
        for (const auto& item : _currentDelayed) {
            Run(item.action, item.param);
        }
        _currentDelayed.clear();
    }
}
