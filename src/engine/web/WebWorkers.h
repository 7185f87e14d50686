#pragma once
// The small shared pool that runs background web requests and package reads. It grows up to a few
// threads while every thread is busy, and at process exit it aborts the transfers still running and
// joins its threads, so no request outlives the process's statics. Private to the web folder.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::web {

class WebWorkers {
public:
    // Runs the job on a worker thread. After shut-down the job runs at once on the calling thread
    // (it sees Stopping() and finishes without network work).
    static void Post(std::function<void()> job);
    // True once the process is exiting: running transfers stop at their next progress check.
    static bool Stopping();
    // Stops the pool: queued jobs still run (and fail fast), running ones are asked to stop, threads
    // are joined. Called at exit; safe to call more than once.
    static void Shutdown();

private:
    static WebWorkers& Instance();
    void Enqueue(std::function<void()> job);
    void Run();
    static void RunGuarded(std::function<void()>& job);
    void Stop();

    static constexpr std::size_t kMaxThreads = 8;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopped_ = false;
};

} // namespace engine::web
