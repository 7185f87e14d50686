#pragma once
// Frame-stepped tasks: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   engine::Task Blink(Light* l) {
//       for (;;) { l->on = !l->on; co_await engine::WaitSeconds(0.5f); }
//   }
//   behaviour->StartTask(Blink(light), "blink");
//
// The first step runs inside StartTask. A task ends when its body returns, when it is stopped
// (by handle, by name, or all of its owner's), when its owner is destroyed or its object is
// deactivated. An exception thrown by a step is logged and ends that task only.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Behaviour;
struct TaskState;

enum class TaskWait {
    None,            // runnable now (only while starting)
    NextFrame,       // resume in the task phase of the next frame
    GameSeconds,     // resume in the task phase once game time reached `until`
    RealSeconds,     // resume in the task phase once real time reached `until`
    EndOfFrame,      // resume in the end-of-frame phase
    Until,           // resume in the task phase once the predicate holds
    UntilEndOfFrame, // resume in the end-of-frame phase once the predicate holds
    Async,           // resume in the task phase once the operation is done
    Child,           // resume as soon as the nested task ends
};

class Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a task runs it as a nested task: its first step runs at once, and the awaiting task
    // goes on when it ends.
    struct NestedAwaiter {
        Handle child;
        std::shared_ptr<TaskState> childState;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{release(), nullptr}; }

private:
    Handle handle_;
};

// The handle StartTask returns. Empty when the task already ended in its first step.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
    bool running() const;
    void Stop() const;
    const std::string& name() const;
    bool operator==(const TaskHandle& o) const { return !state_.owner_before(o.state_) && !o.state_.owner_before(state_); }

private:
    friend class Behaviour;
    friend class Engine;
    std::weak_ptr<TaskState> state_;
};

namespace detail {
void SetWait(Task::Handle h, TaskWait kind, double until = 0.0, std::function<bool()> pred = {},
             AsyncOperationPtr op = nullptr);
double GameTimeNow();
double RealTimeNow();
} // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, TaskWait::NextFrame); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, TaskWait::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled). The task resumes in the first frame whose time reaches the mark,
// and never in the frame it started waiting.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::SetWait(h, TaskWait::GameSeconds, detail::GameTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        detail::SetWait(h, TaskWait::RealSeconds, detail::RealTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Checked in the task phase of each following frame.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, TaskWait::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

// Checked at each end of frame, starting with the current one.
struct WaitUntilEndOfFrame {
    std::function<bool()> predicate;
    explicit WaitUntilEndOfFrame(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, TaskWait::UntilEndOfFrame, 0, predicate); }
    void await_resume() const noexcept {}
};

// An operation that is already done lets the task go on at once; otherwise it is checked in the
// task phase of each following frame.
struct WaitFor {
    AsyncOperationPtr op;
    explicit WaitFor(AsyncOperationPtr o) : op(std::move(o)) {}
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, TaskWait::Async, 0, {}, op); }
    void await_resume() const noexcept {}
};

} // namespace engine
