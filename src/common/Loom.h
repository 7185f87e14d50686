#pragma once
// The main-thread dispatcher. Code on other threads (kit callbacks, workers) hands its work to
// the main thread with QueueOnMainThread; once per frame the dispatcher runs everything queued, in
// queue order, then the delayed items that fell due. The dispatcher is a component on its own scene
// object "Loom", kept across scene loads.
//
// The queues are process-wide rather than per component, so that work queued from another thread
// before the main thread made the dispatcher is kept and runs once it exists. Each frame the whole
// queue is taken under its lock and run outside it: work queued meanwhile runs next frame. A
// failing action is logged and the rest of its batch, and the delayed pass, still run.
//
// RunAsync runs work on the shared worker pool, at most `maxThreads` items at once (a soft limit:
// two callers let through at the same moment may both start).
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Component.h"

class Loom : public engine::Behaviour {
public:
    using Action = std::function<void(const std::any&)>;

    struct NoDelayedQueueItem {
        Action action;
        std::any param;
    };
    struct DelayedQueueItem {
        float time = 0.0f; // engine time at which it falls due
        Action action;
        std::any param;
    };

    // The most RunAsync items that may run at once.
    static std::atomic<int32_t> maxThreads;
    // RunAsync items started and not yet finished.
    static std::atomic<int32_t> numThreads;

    // Makes the dispatcher when it does not exist yet. Only a main-thread call while the
    // application plays makes it; calls from other threads, and every later call, do nothing.
    static void Initialize();
    // Initialize(), then the dispatcher (null before it was made and after it shut down).
    static Loom* Current();
    // Set once the dispatcher was made; stays set after it shut down.
    static bool initialized();

    // Any thread. Queued before the dispatcher exists, the action waits for it; after the
    // dispatcher shut down, the action is dropped with a warning.
    static void QueueOnMainThread(Action action, std::any param = {});
    // `time` is a delay in seconds; exactly 0 means the immediate queue. The due time is taken from
    // the engine clock when a main-thread caller queues the item; an item queued from another
    // thread counts its delay from the frame that first sees it (the clock is the main thread's).
    static void QueueOnMainThread(Action action, std::any param, float time);

    // Runs `action` on a worker thread once fewer than maxThreads items run, blocking the caller
    // (polling every 100 ms) until then. Failures inside the action are dropped. The returned
    // handle is always null.
    static std::thread* RunAsync(std::function<void()> action);

    std::string typeName() const override { return "Loom"; }
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static void Run(const Action& action, const std::any& param);

    // Batches of this frame, reused so that a frame allocates nothing.
    std::vector<NoDelayedQueueItem> _currentActions;
    std::vector<DelayedQueueItem> _currentDelayed;
};
