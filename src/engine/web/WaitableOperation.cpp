/*
 * Lets threads sleep on a condition variable until the operation is marked done.
 */
#include "engine/web/WaitableOperation.h"

#include <chrono>

namespace engine::web {

void WaitableOperation::FinishAndWake() {
    {
        // Marking under the mutex keeps the change from falling between a waiter's check and its
        // sleep.
        std::lock_guard lock(waitMutex_);
        MarkDone();
    }
    waitCv_.notify_all();
}

bool WaitableOperation::Wait(long timeoutMs) const {
    std::unique_lock lock(waitMutex_);
    if (timeoutMs < 0) {
        waitCv_.wait(lock, [this] { return isDone(); });
        return true;
    }
    return waitCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return isDone(); });
}

} // namespace engine::web
