#pragma once
// An operation that finishes later (a web request, a bundle load). Worker threads finish it; the
// main thread polls isDone(), usually by awaiting it inside a frame-stepped task.
#include <atomic>
#include <memory>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    float progress() const { return isDone() ? 1.0f : progress_.load(std::memory_order_relaxed); }

    // Loads that can be given a priority keep the value; nothing orders by it here.
    int priority = 0;

    // For the finishing side (any thread). Everything the operation carries must be written before
    // MarkDone, which publishes it.
    void SetProgress(float p) { progress_.store(p, std::memory_order_relaxed); }
    void MarkDone() { done_.store(true, std::memory_order_release); }

private:
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0.0f};
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

} // namespace engine
