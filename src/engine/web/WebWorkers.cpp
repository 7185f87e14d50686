#include "engine/web/WebWorkers.h"

#include "engine/core/Log.h"
#include "engine/web/CurlEasy.h"

#include <atomic>
#include <exception>

namespace engine::web {
namespace {

std::atomic<bool> g_stopping{false};

// Joins the pool when the process's statics are torn down. The pool itself is never destroyed, so a
// job posted later (from another static's destructor) still finds it.
struct ExitJoiner {
    ~ExitJoiner() { WebWorkers::Shutdown(); }
};

} // namespace

WebWorkers& WebWorkers::Instance() {
    static WebWorkers* pool = [] {
        // The TLS library frees a thread's own state when that thread ends, but only while it is
        // still set up; it registers its exit clean-up when it is first set up. Setting it up here,
        // before the joiner below is registered, makes that clean-up run after the workers are
        // joined; set up first on a worker, it ran before and each worker's state was lost. A
        // failure is reported again by the first request.
        std::string error;
        CurlEasy::GlobalInit(error);
        return new WebWorkers();
    }();
    static ExitJoiner joiner;
    return *pool;
}

void WebWorkers::Post(std::function<void()> job) {
    Instance().Enqueue(std::move(job));
}

bool WebWorkers::Stopping() {
    return g_stopping.load(std::memory_order_acquire);
}

void WebWorkers::Shutdown() {
    Instance().Stop();
}

void WebWorkers::Enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        if (!stopped_) {
            // Idle threads may already be spoken for by queued jobs: with one idle and one queued,
            // a new job gets another thread, while with two idle and one queued it doesn't.
            if (idle_ <= queue_.size() && threads_.size() < kMaxThreads) {
                try {
                    threads_.emplace_back([this] { Run(); });
                } catch (const std::exception& e) {
                    Log::Error(std::string("web: no new worker thread: ") + e.what());
                }
            }
            // If starting a thread failed, the job can still wait for an existing one; with none
            // at all it runs on the caller below.
            if (!threads_.empty()) {
                queue_.push_back(std::move(job));
                wake_.notify_one();
                return;
            }
        }
    }
    RunGuarded(job);
}

void WebWorkers::RunGuarded(std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        Log::Error(std::string("web: background job failed: ") + e.what());
    } catch (...) {
        Log::Error("web: background job failed");
    }
}

void WebWorkers::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {
            return; // stopped and drained
        }
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        RunGuarded(job);
        job = nullptr; // release what the job holds before waiting again
        lock.lock();
    }
}

void WebWorkers::Stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        // Set under the same lock as stopped_, so a job that Enqueue runs on its caller after the
        // stop sees Stopping() as true.
        g_stopping.store(true, std::memory_order_release);
        stopped_ = true;
        // Taken out so that joining happens without the mutex, which the workers need in order to
        // drain the queue and leave.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& t : threads) {
        // A thread can't join itself.
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach(); // exit called from inside a job
        } else if (t.joinable()) {
            t.join();
        }
    }
}

} // namespace engine::web
