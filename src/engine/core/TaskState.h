/*
 * Holds what a task waits for and who owns it, and destroys the coroutine frame when the last
 * shared_ptr to the record goes.
 */
#pragma once
// Scheduler record of one running task (engine-internal).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {

struct TaskState {
    Task::Handle handle;
    Ref<Behaviour> owner;
    const Behaviour* ownerId = nullptr;
    std::string name;
    TaskWait wait = TaskWait::None;
    double until = 0.0;
    std::function<bool()> predicate;
    AsyncOperationPtr op;
    int64_t readyFrame = 0;
    // The parent keeps its child alive; the weak link back avoids an ownership cycle.
    std::shared_ptr<TaskState> child;
    std::weak_ptr<TaskState> parent;
    bool running = false;
    bool done = false;
    bool stopRequested = false;

    ~TaskState() {
        if (handle) {
            handle.destroy();
        }
    }
};

} // namespace engine
