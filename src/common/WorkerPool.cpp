/*
 * Runs posted work on threads started on demand. Post queues an item, and the threads loop in Run,
 * taking items from the front without holding the mutex while they work. Destruction runs what is
 * still queued, then joins.
 */
#include "common/WorkerPool.h"

WorkerPool::WorkerPool(size_t maxWorkers) : maxWorkers_(maxWorkers == 0 ? 1 : maxWorkers) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) {
        if (t.joinable()) {
            t.join();
        }
    }
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool;
    return pool;
}

void WorkerPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // A notified thread counts as idle until it wakes, so compare with the queue: one idle and
        // two queued (1 < 2) start another.
        if (idle_ < queue_.size() && workers_.size() < maxWorkers_) {
            workers_.emplace_back([this] { Run(); });
        }
    }
    wake_.notify_one();
}

void WorkerPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {
            return; // stopping, and nothing left to do
        }
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            work();
        } catch (...) {
            // Work items report their own failures; nothing may escape a thread.
        }
        lock.lock();
    }
}
