#pragma once
// An asynchronous operation a thread may also block on: the finishing side publishes its results and
// wakes every waiter in one step, so a waiter never sleeps through the finish.
#include "engine/core/AsyncOperation.h"

#include <condition_variable>
#include <mutex>

namespace engine::web {

class WaitableOperation : public AsyncOperation {
public:
    // Blocks until done or until the time passes (negative: no limit). True when done.
    bool Wait(long timeoutMs = -1) const;

protected:
    // Everything the operation carries must be written before this call.
    void FinishAndWake();

private:
    mutable std::mutex waitMutex_;
    mutable std::condition_variable waitCv_;
};

} // namespace engine::web
