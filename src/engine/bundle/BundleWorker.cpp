#include "engine/bundle/BundleWorker.h"

namespace engine {

BundleWorker& BundleWorker::Instance() {
    static BundleWorker w;
    return w;
}

BundleWorker::~BundleWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BundleWorker::Post(std::function<void()> job) {
    BundleWorker& w = Instance();
    {
        std::unique_lock<std::mutex> lock(w.mutex_);
        if (w.stopping_) {
            // The process is ending: run it here so its request still finishes.
            lock.unlock();
            try {
                job();
            } catch (...) {
            }
            return;
        }
        w.queue_.push_back(std::move(job));
        if (!w.thread_.joinable()) {
            w.thread_ = std::thread([&w] { w.Run(); });
        }
    }
    w.wake_.notify_one();
}

void BundleWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, nothing left
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            job();
        } catch (...) {
            // Jobs report their own failures; nothing may escape the thread.
        }
    }
}

} // namespace engine
