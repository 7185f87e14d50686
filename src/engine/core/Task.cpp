/*
 * Connects coroutine tasks to the engine's scheduler. Task owns a coroutine frame until it is
 * released, awaiters reach their scheduler record through the promise, and TaskHandle only watches
 * that record weakly, so a task whose record is gone reads as not running.
 */
#include "engine/core/Task.h"

#include "engine/core/Engine.h"
#include "engine/core/TaskState.h"

namespace engine {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        // The held frame is destroyed before the new one is taken, and clearing other prevents a
        // second destroy.
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) {
        handle_.destroy();
    }
}

bool Task::NestedAwaiter::await_suspend(Handle parent) {
    TaskState* ps = parent.promise().state;
    if (!ps || !child) {
        // Returning false resumes the awaiting task at once instead of suspending it.
        return false;
    }
    childState = Engine::Get().StartChild(ps, child);
    child = {};
    // Go on at once when the nested task already ended in its first step.
    return childState && !childState->done;
}

bool TaskHandle::running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopRequested;
}

void TaskHandle::Stop() const {
    if (auto s = state_.lock()) {
        if (Engine* e = Engine::Current()) {
            e->StopTask(s);
        }
    }
}

const std::string& TaskHandle::name() const {
    // A static string gives the returned reference something lasting to refer to when the record
    // is gone.
    static const std::string empty;
    auto s = state_.lock();
    return s ? s->name : empty;
}

namespace detail {
void SetWait(Task::Handle h, TaskWait kind, double until, std::function<bool()> pred, AsyncOperationPtr op) {
    TaskState* s = h.promise().state;
    if (s) {
        Engine::Get().SetWait(s, kind, until, std::move(pred), std::move(op));
    }
}
double GameTimeNow() { return Engine::Current() ? Engine::Current()->clock().time : 0.0; }
double RealTimeNow() { return Engine::Current() ? Engine::Current()->clock().realtimeSinceStartup : 0.0; }
} // namespace detail

} // namespace engine
