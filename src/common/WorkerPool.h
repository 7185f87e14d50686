#pragma once
// A process-wide pool of worker threads for short background work. It grows by one thread
// whenever work arrives and every thread is busy (up to a cap), and keeps idle threads for later.
// The threads are joined when the process ends.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    explicit WorkerPool(size_t maxWorkers = 64);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static WorkerPool& Shared();

    // Runs `work` on a worker thread. It must catch its own exceptions; one that escapes is dropped.
    void Post(std::function<void()> work);

private:
    void Run();

    const size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    bool stopping_ = false;
};
