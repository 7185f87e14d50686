/*
 * Runs the game world one frame at a time and owns what lives in it. Step advances the clock and
 * then goes through its phases in order: starts, fixed steps, updates, repeating calls and tasks,
 * late updates, rendering, end-of-frame tasks and destruction. Objects and behaviours sit in lists
 * indexed by slot; destroying one during a frame leaves a gap and moves its ownership to the
 * graveyard, so indexes and plain pointers in use stay valid until the frame ends. One engine
 * exists at a time and is reached through a global pointer.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/TaskState.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenFrame.h"
#include "engine/ui/CanvasUpdate.h"

namespace engine {
namespace {

Engine* g_current = nullptr;
// Atomic because IsMainThread may be asked from other threads; the default id stands for no
// engine.
std::atomic<std::thread::id> g_mainThread{};

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}
// This list outlives the engine and is never emptied, so a hook added once runs at the end of each
// later engine too.
std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::string ExceptionText(std::exception_ptr e) {
    try {
        // An exception_ptr gives no direct access to its message; it has to be thrown again to be
        // read.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

Engine::Engine() {
    if (g_current) {
        throw std::logic_error("only one engine may exist at a time");
    }
    g_current = this;
    g_mainThread.store(std::this_thread::get_id());
    settings_.persistentDataPath = Application::DefaultPersistentDataPath();
    settings_.dataPath = Application::ExecutableFolder() + "/res";
    settings_.streamingAssetsPath = settings_.dataPath + "/StreamingAssets";
    settings_.temporaryCachePath = "/tmp";
}

Engine::~Engine() {
    // Keeps DestroyObjectNow from compacting, which would shift the entries of objects_ under the
    // loop below.
    shuttingDown_ = true;
    // Roots first in creation order; each destroys its children before itself.
    for (SceneObject* o : RootObjects()) {
        DestroyObjectNow(o);
    }
    for (auto& o : objects_) {
        if (o && o->alive()) {
            DestroyObjectNow(o.get());
        }
    }
    tasks_.clear();
    invokes_.clear();
    startQueue_.clear();
    currentTask_.reset();
    graveyard_.clear();
    objects_.clear();
    behaviours_.clear();
    std::vector<std::function<void()>> hooks;
    {
        // Copied so that the hooks run without the lock; a hook that calls AddResetHook would
        // otherwise deadlock.
        std::lock_guard lock(HookMutex());
        hooks = Hooks();
    }
    for (auto& h : hooks) {
        Guard("reset hook", h);
    }
    Input::Reset();
    // Cleared only after the hooks and the input reset, so these can still reach the engine
    // through Current.
    g_current = nullptr;
    g_mainThread.store(std::thread::id{});
}

Engine* Engine::Current() { return g_current; }

bool Engine::IsMainThread() {
    const std::thread::id main = g_mainThread.load();
    return main != std::thread::id{} && main == std::this_thread::get_id();
}

Engine& Engine::Get() {
    if (!g_current) {
        throw std::logic_error("no engine");
    }
    return *g_current;
}

void Engine::AddResetHook(std::function<void()> hook) {
    std::lock_guard lock(HookMutex());
    Hooks().push_back(std::move(hook));
}

// Keeps an exception from a callback out of the engine's loops: it is logged with the given label
// in front and the result is false.
bool Engine::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception");
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Registry

void Engine::RegisterObject(const std::shared_ptr<SceneObject>& object) {
    // The index lets DestroyTree clear the object's slot without a search; Compact renews it when
    // entries move.
    object->registryIndex_ = objects_.size();
    objects_.push_back(object);
    ++liveObjects_;
}

void Engine::RegisterBehaviour(Behaviour* b) {
    b->slot_ = behaviours_.size();
    behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
    // The slot is emptied, not erased, so RunBehaviours keeps its place in the list. The
    // comparison covers a behaviour that holds no slot or whose slot now belongs to another.
    if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
        behaviours_[b->slot_] = nullptr;
    }
}

std::vector<SceneObject*> Engine::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(liveObjects_);
    for (auto& o : objects_) {
        if (o && o->alive()) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<SceneObject*> Engine::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_) {
        if (o && o->alive() && !o->parentObject()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Activation and enabling

void Engine::QueueStart(Behaviour* b) {
    // The flag keeps a behaviour that is enabled, disabled and enabled again before the next frame
    // from being queued twice.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b);
    }
}

// Delivers a change of activity to a whole subtree, parents before children. Going active, each
// behaviour gets Awake once in its life, then OnEnable if it is enabled, and is queued for Start.
// Going inactive, its tasks stop, and OnDisable follows if OnEnable had been delivered. References
// are held instead of plain pointers since a callback may destroy objects further down the list.
void Engine::ActivationChanged(SceneObject* root, bool nowActive) {
    // Collect first: callbacks may change the hierarchy while we walk it.
    // The root always changes; below it only objects that are active themselves do.
    std::vector<Ref<SceneObject>> objects{Ref<SceneObject>(root)};
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i].get();
        for (int c = 0, n = o->childCount(); c < n; ++c) {
            if (SceneObject* child = o->child(c); child->activeSelf()) {
                objects.emplace_back(child);
            }
        }
    }
    for (auto& ref : objects) {
        SceneObject* o = ref.get();
        if (!o) {
            continue;
        }
        std::vector<Ref<Component>> comps(o->components().begin(), o->components().end());
        for (auto& cref : comps) {
            auto* b = dynamic_cast<Behaviour*>(cref.get());
            if (!b) {
                continue;
            }
            if (nowActive) {
                if (!o->activeInHierarchy()) {
                    break; // a callback deactivated it again
                }
                if (!b->awoken_) {
                    b->awoken_ = true;
                    Guard("Awake", [b] { b->Awake(); });
                }
                // Awake may have destroyed or disabled the behaviour or deactivated its object, so
                // all of it is tested again. enableCalled_ is set before the callback so that a
                // nested change does not deliver OnEnable twice.
                if (b->alive() && b->enabled_ && !b->enableCalled_ && o->activeInHierarchy()) {
                    b->enableCalled_ = true;
                    Guard("OnEnable", [b] { b->OnEnable(); });
                    QueueStart(b);
                }
            } else {
                StopTasks(b, nullptr);
                if (b->enableCalled_) {
                    b->enableCalled_ = false;
                    Guard("OnDisable", [b] { b->OnDisable(); });
                }
            }
        }
    }
}

// Does nothing before Awake or on an inactive object; ActivationChanged reads enabled_ itself when
// the object goes active. Disabling a behaviour leaves its tasks running here, unlike deactivating
// its object.
void Engine::BehaviourEnabledChanged(Behaviour* b, bool nowEnabled) {
    SceneObject* o = b->sceneObject();
    if (!o || !o->activeInHierarchy() || !b->awoken_) {
        return;
    }
    if (nowEnabled && !b->enableCalled_) {
        b->enableCalled_ = true;
        Guard("OnEnable", [b] { b->OnEnable(); });
        QueueStart(b);
    } else if (!nowEnabled && b->enableCalled_) {
        b->enableCalled_ = false;
        Guard("OnDisable", [b] { b->OnDisable(); });
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::Step(float dt) {
    // A negative step would run game time backwards, so it counts as zero.
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    clock_.frameCount++;
    clock_.unscaledDeltaTime = dt;
    clock_.deltaTime = dt * clock_.timeScale;
    // A running average that starts at the first delta: with a smoothed value of 0.02 and a new
    // delta of 0.03 it becomes 0.016 + 0.006 = 0.022.
    clock_.smoothDeltaTime = clock_.frameCount == 1 ? clock_.deltaTime
                                                    : clock_.smoothDeltaTime * 0.8f + clock_.deltaTime * 0.2f;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += dt;
    clock_.realtimeSinceStartup += dt;

    // Starts lead the frame, so a behaviour has had Start before its first FixedUpdate or Update.
    // One enabled during Update gets its Start in the next frame.
    phase_ = FramePhase::Start;
    RunStarts();
    phase_ = FramePhase::Fixed;
    RunFixed();
    phase_ = FramePhase::Update;
    RunBehaviours(&Behaviour::Update, "Update");
    phase_ = FramePhase::Tasks;
    RunInvokes();
    RunTasks(FramePhase::Tasks);
    phase_ = FramePhase::LateUpdate;
    RunBehaviours(&Behaviour::LateUpdate, "LateUpdate");
    CanvasUpdate::Run();
    phase_ = FramePhase::Render;
    if (renderPass_) {
        Guard("render", renderPass_);
    }
    // What the screen shows is complete here, before end-of-frame work can change anything.
    ScreenFrame::WritePendingScreenshots();
    phase_ = FramePhase::EndOfFrame;
    RunTasks(FramePhase::EndOfFrame);
    phase_ = FramePhase::Destroy;
    RunDestruction();
    // The gaps are closed once the passes above are done with the lists, and only then does the
    // graveyard let go of what died in this frame.
    Compact();
    graveyard_.clear();
    Input::EndFrame();
    phase_ = FramePhase::Idle;
}

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        Step(dt);
    }
}

// A negative limit means no limit. Both limits are tested before each frame, so a limit of zero
// frames runs none. Returns the number of frames run.
int64_t Engine::Run(const RunLimits& limits) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    int64_t frames = 0;
    while (!settings_.quitRequested) {
        if (limits.frames >= 0 && frames >= limits.frames) {
            break;
        }
        const auto now = clock::now();
        if (limits.seconds >= 0 && std::chrono::duration<double>(now - start).count() >= limits.seconds) {
            break;
        }
        // A stall (debugger, slow disk) counts as at most the maximum delta of game time.
        float dt = std::min(std::chrono::duration<float>(now - last).count(), clock_.maximumDeltaTime);
        last = now;
        // Real time comes from the clock, not from the sum of frame times.
        const double real = std::chrono::duration<double>(now - start).count();
        Step(dt);
        // Step adds the capped delta to realtimeSinceStartup; this puts the true value back. With
        // the cap at a third of a second and a time scale of 1, a two-second stall adds 0.33 to
        // game time but 2 here.
        clock_.realtimeSinceStartup = real;
        ++frames;
        if (settings_.targetFrameRate > 0) {
            // The wait is counted from the start of the frame, so the frame's own work is
            // included: at 50 frames per second with 15 ms of work it sleeps about 5 ms. A frame
            // that took longer than its share does not sleep.
            auto next = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(1.0 / settings_.targetFrameRate));
            std::this_thread::sleep_until(next);
        }
    }
    return frames;
}

void Engine::Quit() {
    if (quitDelivered_) {
        return;
    }
    // Set before the callbacks, so a callback that calls Quit again does not start a second round.
    quitDelivered_ = true;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->alive()) {
            Guard("OnApplicationQuit", [b] { b->OnApplicationQuit(); });
        }
    }
}

void Engine::RunStarts() {
    if (startQueue_.empty()) {
        return;
    }
    std::vector<Ref<Behaviour>> batch;
    // Start may queue more behaviours; they go into the emptied queue and run next frame instead
    // of growing the list being walked.
    batch.swap(startQueue_);
    for (auto& ref : batch) {
        Behaviour* b = ref.get();
        if (!b) {
            continue;
        }
        // Cleared even when Start is not called now, or QueueStart would refuse the behaviour when
        // it is enabled later.
        b->startQueued_ = false;
        if (b->started_) {
            continue;
        }
        if (!b->isActiveAndEnabled()) {
            continue; // queued again when it is enabled
        }
        b->started_ = true;
        Guard("Start", [b] { b->Start(); });
    }
}

// Spends the frame's scaled time in steps of fixedDeltaTime and keeps the rest for later frames: a
// delta of 0.05 with a step of 0.02 gives two steps and leaves 0.01.
void Engine::RunFixed() {
    if (clock_.fixedDeltaTime <= 0.0f) {
        return;
    }
    fixedAccumulator_ += clock_.deltaTime;
    // A long stall runs a bounded number of steps, as the maximum delta already limits it.
    int guard = 0;
    // The small tolerance lets a step run when rounding leaves the sum a hair under
    // fixedDeltaTime.
    while (fixedAccumulator_ + 1e-7 >= clock_.fixedDeltaTime && guard++ < 64) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inFixedStep = true;
        RunBehaviours(&Behaviour::FixedUpdate, "FixedUpdate");
        clock_.inFixedStep = false;
    }
}

void Engine::RunBehaviours(void (Behaviour::*callback)(), const char* what) {
    // Behaviours registered by a callback lie beyond n and wait for the next pass. Unregistered
    // ones leave null slots, so the indexes hold during the loop.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        // Tested at each turn, as an earlier callback in this pass may have disabled or destroyed
        // this behaviour.
        if (!b || !b->started_ || !b->enabled_ || !b->alive() || !b->owner_ || !b->owner_->activeInHierarchy()) {
            continue;
        }
        try {
            (b->*callback)();
        } catch (const std::exception& e) {
            Log::Exception(std::string(what) + ": " + e.what());
        } catch (...) {
            Log::Exception(std::string(what) + ": unknown exception");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Repeating calls

void Engine::AddInvoke(Behaviour* owner, std::function<void()> fn, float delay, float rate, std::string name) {
    // The first call does not come in the frame that asks for it, even with a delay of zero,
    // because readyFrame is the next frame.
    Invoke inv{Ref<Behaviour>(owner), owner, std::move(fn), clock_.time + delay, clock_.frameCount + 1, rate,
               std::move(name)};
    invokes_.push_back(std::move(inv));
}

void Engine::CancelInvokes(Behaviour* owner, const std::string* name) {
    for (auto& inv : invokes_) {
        if (inv.ownerId == owner && (!name || inv.name == *name)) {
            // Only marked, since a callback run by RunInvokes may land here while that loop walks
            // the vector; RunInvokes erases marked entries at its end.
            inv.cancelled = true;
        }
    }
}

bool Engine::HasInvokes(const Behaviour* owner) const {
    for (auto& inv : invokes_) {
        if (inv.ownerId == owner && !inv.cancelled) {
            return true;
        }
    }
    return false;
}

void Engine::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) {
            continue;
        }
        // Losing the owner ends its calls; an owner that is merely disabled or inactive still gets
        // them.
        if (!invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (clock_.frameCount < invokes_[i].readyFrame || clock_.time + 1e-9 < invokes_[i].due) {
            continue;
        }
        std::function<void()> fn = invokes_[i].fn; // the call may add invokes and move the vector
        if (invokes_[i].rate > 0.0f) {
            // Counted from the old due time so that lateness does not add up: due at 1.0 with a
            // rate of 0.5 and run at 1.1, the next call is due at 1.5. readyFrame allows one call
            // per frame, so missed calls are made up over the following frames.
            invokes_[i].due += invokes_[i].rate;
            invokes_[i].readyFrame = clock_.frameCount + 1;
        } else {
            // Marked before the call, so HasInvokes no longer counts a single call while it runs.
            invokes_[i].cancelled = true;
        }
        Guard("Invoke", fn);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.cancelled; }),
                   invokes_.end());
}

// ---------------------------------------------------------------------------------------------
// Tasks

TaskHandle Engine::StartTask(Behaviour* owner, Task task, std::string name) {
    if (!task.valid()) {
        return {};
    }
    Task::Handle h = task.release();
    // release() made this function responsible for the coroutine, so it is destroyed here when it
    // cannot start. A disabled behaviour may start tasks as long as its object is active.
    if (!owner || !owner->alive() || !owner->sceneObject() || !owner->sceneObject()->activeInHierarchy()) {
        Log::Error("A task cannot start on an inactive or destroyed object: " +
                   (owner && owner->sceneObject() ? owner->sceneObject()->name() : std::string("(none)")));
        h.destroy();
        return {};
    }
    auto state = std::make_shared<TaskState>();
    state->handle = h;
    state->owner = Ref<Behaviour>(owner);
    state->ownerId = owner;
    state->name = std::move(name);
    h.promise().state = state.get();
    tasks_.push_back(state);
    // Listed before the first step, so that a StopTasks made from inside that step finds the task.
    owner->tasks_.push_back(state);
    Resume(state);
    // A task that ended within its first step has nothing left to stop or wait for, so the caller
    // gets an empty handle.
    if (state->done) {
        return {};
    }
    return TaskHandle(state);
}

// Starts a task nested in another. The parent is marked as waiting before the child's first step;
// if the child ends in that step the wait is taken back, and the caller can see from the returned
// state's done flag that there is nothing to wait for. The child takes over the parent's owner, so
// it stops with that owner's other tasks.
std::shared_ptr<TaskState> Engine::StartChild(TaskState* parent, Task::Handle child) {
    auto state = std::make_shared<TaskState>();
    state->handle = child;
    state->owner = parent->owner;
    state->ownerId = parent->ownerId;
    child.promise().state = state.get();
    // The parent is the task running now.
    std::shared_ptr<TaskState> parentPtr = currentTask_ && currentTask_.get() == parent ? currentTask_ : nullptr;
    if (!parentPtr) {
        for (auto& t : tasks_) {
            if (t.get() == parent) {
                parentPtr = t;
                break;
            }
        }
    }
    state->parent = parentPtr;
    parent->child = state;
    parent->wait = TaskWait::Child;
    tasks_.push_back(state);
    if (Behaviour* owner = parent->owner.get()) {
        owner->tasks_.push_back(state);
    }
    Resume(state);
    if (state->done) {
        parent->child.reset();
        parent->wait = TaskWait::None;
    }
    return state;
}

void Engine::SetWait(TaskState* s, TaskWait kind, double until, std::function<bool()> pred, AsyncOperationPtr op) {
    s->wait = kind;
    s->until = until;
    s->predicate = std::move(pred);
    s->op = std::move(op);
    // End-of-frame waits can end in the current frame if that phase is still ahead: set during
    // Update of frame 10 they are ready in frame 10, set during EndOfFrame or later in frame 11.
    // Every other kind is looked at from the next frame on.
    if (kind == TaskWait::EndOfFrame || kind == TaskWait::UntilEndOfFrame) {
        const bool beforeEof = phase_ != FramePhase::EndOfFrame && phase_ != FramePhase::Destroy &&
                               phase_ != FramePhase::Idle;
        s->readyFrame = beforeEof ? clock_.frameCount : clock_.frameCount + 1;
    } else {
        s->readyFrame = clock_.frameCount + 1;
    }
}

void Engine::Resume(const std::shared_ptr<TaskState>& state) {
    // A running task is on the stack below us (a nested task ended inside its first step).
    if (state->running || state->done || !state->handle || state->handle.done()) {
        return;
    }
    // Resuming can nest, as when a task starts another or a child's end wakes its parent, so the
    // current task is saved and put back.
    std::shared_ptr<TaskState> previous = currentTask_;
    currentTask_ = state;
    state->running = true;
    state->wait = TaskWait::None;
    state->handle.resume();
    state->running = false;
    currentTask_ = previous;
    // A stop asked for while the task ran is carried out now that it is suspended and its
    // coroutine can be destroyed.
    if (state->handle.done() || state->stopRequested) {
        FinishTask(state);
    }
}

// Ends a task once and passes the end both ways: a nested child is stopped, and a parent waiting
// for this task goes on. done is set first so that calls coming back here during the clean-up
// return at once. An exception that ended the coroutine is logged here and not passed on, so the
// parent still continues.
void Engine::FinishTask(const std::shared_ptr<TaskState>& state) {
    if (state->done) {
        return;
    }
    state->done = true;
    if (state->handle) {
        if (state->handle.done() && state->handle.promise().error) {
            Log::Exception("Task" + (state->name.empty() ? std::string() : " \"" + state->name + "\"") +
                           " failed: " + ExceptionText(state->handle.promise().error));
        }
        if (!state->running) {
            // The handle is cleared before destroy, because the destructors of the coroutine's
            // locals run in it and may reach this state again.
            Task::Handle h = state->handle;
            state->handle = {};
            h.destroy();
        }
    }
    if (state->child) {
        auto child = state->child;
        state->child.reset();
        // Cut first, so the child's end does not try to resume this finished task.
        child->parent.reset();
        StopTask(child);
    }
    if (auto parent = state->parent.lock()) {
        state->parent.reset();
        if (parent->child == state) {
            parent->child.reset();
            if (!parent->done && !parent->stopRequested && parent->owner) {
                Resume(parent);
            }
        }
    }
}

// Stops one task. A running one cannot be destroyed from inside itself, so it is flagged, along
// with its child, and ends when it next suspends. A suspended nested one is cut from its parent
// and finished, and then the parent is resumed as if the child had ended by itself.
void Engine::StopTask(const std::shared_ptr<TaskState>& state) {
    if (!state || state->done) {
        return;
    }
    if (state->running) {
        state->stopRequested = true; // finished when it suspends
        if (state->child) {
            StopTask(state->child);
        }
        return;
    }
    // Detach from a waiting parent first: a stopped nested task does not resume its parent.
    if (auto parent = state->parent.lock()) {
        if (parent->child == state && !parent->running) {
            state->parent.reset();
            parent->child.reset();
            // The parent was waiting for this nested task: it goes on as though it ended.
            state->stopRequested = true;
            FinishTask(state);
            if (!parent->done && !parent->stopRequested && parent->owner) {
                Resume(parent);
            }
            return;
        }
    }
    state->stopRequested = true;
    FinishTask(state);
}

// Stops the owner's tasks, all of them when name is null. They are collected first because
// stopping one can run code that changes the owner's task list.
void Engine::StopTasks(Behaviour* owner, const std::string* name) {
    std::vector<std::shared_ptr<TaskState>> victims;
    for (auto& w : owner->tasks_) {
        if (auto s = w.lock(); s && !s->done) {
            if (name && s->name != *name) {
                continue;
            }
            victims.push_back(s);
        }
    }
    // A task that stops tasks of its own name is spared, with the tasks it is nested in.
    auto spared = [&](const std::shared_ptr<TaskState>& s) {
        // Without a name nothing is spared: the calling task is flagged and ends at its next
        // suspension.
        if (!name) {
            return false;
        }
        for (auto t = currentTask_; t; t = t->parent.lock()) {
            if (t == s) {
                return true;
            }
        }
        return false;
    };
    for (auto& s : victims) {
        if (!spared(s)) {
            s->parent.reset(); // stopping by owner or name never resumes a parent
            StopTask(s);
        }
    }
    owner->tasks_.erase(std::remove_if(owner->tasks_.begin(), owner->tasks_.end(),
                                       [](const std::weak_ptr<TaskState>& w) {
                                           auto s = w.lock();
                                           return !s || s->done;
                                       }),
                        owner->tasks_.end());
}

// Step calls this twice a frame, first for timed and conditional waits, then for end-of-frame
// waits. Tasks added during the pass lie beyond n; they have already had their first step.
void Engine::RunTasks(FramePhase phase) {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        // A copy of the pointer, since tasks started by a resumed one can make the vector move.
        std::shared_ptr<TaskState> s = tasks_[i];
        // A task waiting for a child is resumed when that child ends, not from here.
        if (s->done || s->running || s->wait == TaskWait::Child) {
            continue;
        }
        if (!s->owner || !s->owner->sceneObject() || !s->owner->sceneObject()->activeInHierarchy()) {
            StopTask(s);
            continue;
        }
        if (clock_.frameCount < s->readyFrame) {
            continue;
        }
        bool ready = false;
        try {
            if (phase == FramePhase::Tasks) {
                switch (s->wait) {
                case TaskWait::NextFrame:
                    ready = true;
                    break;
                case TaskWait::GameSeconds:
                    ready = clock_.time + 1e-9 >= s->until;
                    break;
                case TaskWait::RealSeconds:
                    ready = clock_.realtimeSinceStartup + 1e-9 >= s->until;
                    break;
                case TaskWait::Until:
                    ready = s->predicate && s->predicate();
                    break;
                case TaskWait::Async:
                    // A missing operation counts as finished, or the task would wait for ever.
                    ready = !s->op || s->op->isDone();
                    break;
                default:
                    break;
                }
            } else {
                if (s->wait == TaskWait::EndOfFrame) {
                    ready = true;
                } else if (s->wait == TaskWait::UntilEndOfFrame) {
                    ready = s->predicate && s->predicate();
                }
            }
        } catch (const std::exception& e) {
            Log::Exception("Task" + (s->name.empty() ? std::string() : " \"" + s->name + "\"") +
                           " failed: " + e.what());
            StopTask(s);
            continue;
        }
        if (ready) {
            Resume(s);
        }
    }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const std::shared_ptr<TaskState>& s) { return s->done; }),
                 tasks_.end());
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::Destroy(Object* object, float delay) {
    // Puts destruction off to the end of the frame, so the object stays usable for the rest of it.
    // A delay counts in game time: asked for at 10 with a delay of 2, the object goes in the first
    // frame whose time reaches 12.
    Engine* e = Current();
    if (!e || !object || !object->alive()) {
        return;
    }
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying a transform is not allowed; destroy its object instead.");
        return;
    }
    if (delay > 0.0f) {
        e->delayedDestroy_.push_back({e->clock_.time + delay, Ref<Object>(object)});
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        // An object already queued is not queued again. Components carry no such mark; a second
        // entry for one does nothing, because DestroyComponentNow tests alive().
        if (o->destroyMarked_) {
            return;
        }
        o->destroyMarked_ = true;
    }
    e->destroyQueue_.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    Engine* e = Current();
    if (!object || !object->alive()) {
        return;
    }
    if (!e) {
        // Without an engine there are no lists to update and no callbacks to deliver, so marking
        // is enough.
        object->MarkDestroyed();
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        e->DestroyObjectNow(o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying a transform is not allowed; destroy its object instead.");
            return;
        }
        e->DestroyComponentNow(c);
    } else {
        object->MarkDestroyed();
    }
}

void Engine::KeepAcrossLoads(SceneObject* object) {
    if (!object) {
        return;
    }
    // The mark goes on the root because UnloadScene looks at roots only, so the whole tree is
    // kept.
    SceneObject* root = object->transform()->root()->sceneObject();
    root->keep_ = true;
}

void Engine::UnloadScene() {
    for (SceneObject* o : RootObjects()) {
        // A callback may destroy a root later in this list; the graveyard still holds its memory,
        // and DestroyObjectNow passes over it.
        if (!o->keep_) {
            DestroyObjectNow(o);
        }
    }
}

void Engine::RunDestruction() {
    for (auto& d : delayedDestroy_) {
        if (d.object && clock_.time + 1e-9 >= d.due) {
            Object* o = d.object.get();
            // Emptied so that the erase below drops this entry.
            d.object.reset();
            // A plain Destroy has queued it already, so the delayed request is dropped.
            if (auto* so = dynamic_cast<SceneObject*>(o); so && so->destroyMarked_) {
                continue;
            }
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                so->destroyMarked_ = true;
            }
            destroyQueue_.emplace_back(o);
        }
    }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.object; }),
                          delayedDestroy_.end());
    // Callbacks may destroy more; those go in the same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].get();
        if (!o) {
            continue;
        }
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            DestroyObjectNow(so);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(c);
        } else {
            o->MarkDestroyed();
        }
    }
    destroyQueue_.clear();
}

// Destroys a subtree from the bottom up. For each object a first pass over the behaviours stops
// their tasks and repeating calls and delivers OnDisable, and a second delivers OnDestroy to those
// that had Awake, so a behaviour's neighbours have been disabled before it is told to go. Only
// after these callbacks are the components and the object marked dead and taken out of the lists.
void Engine::DestroyTree(SceneObject* o) {
    // Children first, last child first so sibling order of the rest stays intact while we go.
    std::vector<Transform*> children = o->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        SceneObject* c = (*it)->sceneObject();
        if (c && c->alive()) {
            DestroyTree(c);
        }
    }
    // Read once before the callbacks, so that one of them changing the activity does not cost the
    // others their OnDisable.
    const bool active = o->activeInHierarchy();
    // Components go in reverse order of addition, as members of a class are destroyed: a component
    // may still use the ones added before it (a game manager calling the Lua host) while it goes.
    std::vector<std::shared_ptr<Component>> comps(o->components_.rbegin(), o->components_.rend());
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->alive()) {
            continue;
        }
        StopTasks(b, nullptr);
        CancelInvokes(b, nullptr);
        if (b->enableCalled_ && active) {
            b->enableCalled_ = false;
            Guard("OnDisable", [b] { b->OnDisable(); });
        }
    }
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->alive() && b->awoken_) {
            Guard("OnDestroy", [b] { b->OnDestroy(); });
        }
    }
    // Callbacks may have added components; they die with the object.
    for (auto& c : o->components_) {
        // Ownership is shared with the graveyard, so plain pointers still held further up the
        // stack stay valid until it is cleared.
        graveyard_.push_back(c);
        c->MarkDestroyed();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            UnregisterBehaviour(b);
        }
    }
    if (Transform* p = o->transform()->parent()) {
        p->RemoveChild(o->transform());
        o->transform()->parent_ = nullptr;
    }
    o->MarkDestroyed();
    if (o->registryIndex_ < objects_.size() && objects_[o->registryIndex_].get() == o) {
        graveyard_.push_back(objects_[o->registryIndex_]);
        // Emptied, not erased, so the registryIndex_ of the other objects stays right until
        // Compact.
        objects_[o->registryIndex_].reset();
        --liveObjects_;
    }
    needsCompact_ = true;
}

void Engine::DestroyObjectNow(SceneObject* o) {
    if (!o || !o->alive()) {
        return;
    }
    DestroyTree(o);
    // Between frames the gaps are closed at once; inside a frame Step does it after all passes.
    // The graveyard is not cleared here, so the object's memory lasts until the end of the next
    // Step.
    if (!shuttingDown_ && phase_ == FramePhase::Idle) {
        Compact();
    }
}

// Does for a single component what DestroyTree does for a whole object, with the same order of
// tasks, calls, OnDisable and OnDestroy. The object lives on, so the component is also taken out
// of its list.
void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->alive()) {
        return;
    }
    SceneObject* o = c->sceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        StopTasks(b, nullptr);
        CancelInvokes(b, nullptr);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            Guard("OnDisable", [b] { b->OnDisable(); });
        }
        if (b->awoken_) {
            Guard("OnDestroy", [b] { b->OnDestroy(); });
        }
        UnregisterBehaviour(b);
    }
    c->MarkDestroyed();
    if (o) {
        auto& comps = o->components_;
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            if (it->get() == c) {
                // The graveyard takes its share before the erase, which could otherwise free the
                // component while callers still use it.
                graveyard_.push_back(*it);
                comps.erase(it);
                break;
            }
        }
    }
    needsCompact_ = true;
}

// Closes the gaps in both lists, keeps their order and renews the stored indexes. With slots A,
// empty, C, the object C moves to index 1 and its registryIndex_ becomes 1. It must not run while
// a pass is walking either list, as entries would be skipped.
void Engine::Compact() {
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (objects_[r]) {
            // Written before the move, which leaves the old slot null.
            objects_[r]->registryIndex_ = w;
            if (w != r) {
                objects_[w] = std::move(objects_[r]);
            }
            ++w;
        }
    }
    objects_.resize(w);
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->slot_ = i;
    }
}

} // namespace engine
