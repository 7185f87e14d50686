#pragma once
// Downloads one address into one file on a thread of its own, reporting progress and completion on
// that thread. It writes only the destination it is given (the caller picks temporary names and
// renames); on failure or cancellation the partial file is removed. A status of 400 or more is a
// failure and writes nothing. Destroying the downloader cancels a running download and waits for its
// thread, so callbacks must only touch what outlives the downloader (declare it after what they use).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine::web {

class FileDownloader {
public:
    struct Options {
        // Connecting gives up after this (0 or less: libcurl's default).
        long connectTimeoutMs = 15000;
        // The download stops when it moves slower than this many bytes a second for this many seconds
        // (either 0: never).
        long lowSpeedBytesPerSecond = 1;
        long lowSpeedSeconds = 30;
        // The whole download (0 or less: no limit).
        long timeoutMs = 0;
        // Downloads go straight to the server unless this is set (then the environment's proxy is used).
        bool useProxy = false;
    };
    // Bytes written so far and the announced total (-1 when the server gave no length). Received only
    // grows; the last report of a successful download has everything received.
    using ProgressCallback = std::function<void(int64_t received, int64_t total)>;
    // Called exactly once per started download, last.
    using CompletedCallback = std::function<void(bool ok, const std::string& error)>;

    FileDownloader() = default;
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Starts a download. False (and no callback) when one is still running (also from inside its own
    // callbacks) or the arguments are empty.
    bool Start(const std::string& url, const std::string& destinationPath, ProgressCallback onProgress,
               CompletedCallback onCompleted);
    bool Start(const std::string& url, const std::string& destinationPath, ProgressCallback onProgress,
               CompletedCallback onCompleted, const Options& options);
    // Asks the running download to stop (from any thread); it completes with ok false.
    void Cancel();
    // Waits until the running download has completed (its completion callback has returned). Does not
    // wait when called from the download's own callbacks.
    void Wait();
    bool IsBusy() const;

private:
    struct Job;
    struct State;
    static void Run(Job job, std::shared_ptr<State> state);

    mutable std::mutex mutex_;
    std::thread thread_;
    std::shared_ptr<State> state_; // of the latest download; its thread holds it too
};

} // namespace engine::web
