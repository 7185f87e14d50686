#pragma once
// The one background thread that reads and opens bundles for the asynchronous loads, in the order
// they were asked. Joined when the process ends. Private to the bundle folder.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class BundleWorker {
public:
    static void Post(std::function<void()> job);

private:
    BundleWorker() = default;
    ~BundleWorker();
    static BundleWorker& Instance();
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    bool stopping_ = false;
};

} // namespace engine
