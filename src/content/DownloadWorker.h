#pragma once
// The download worker's thread and queue. Events are queued from the main thread; the worker takes
// one per pass and handles it outside the lock, so no lock is held while a file transfers. A
// download runs on the downloader's own thread, which reports progress ("UpdateProgress" with the
// "{0} MB / {1} MB ({2} kb/s)" text) and the end ("UpdateDownload" with the local path, or with a
// DownloadFailure) through OnSyncEvent: first the completion callback given with the event, then
// the sink (the facade message). Nothing these calls throw leaves the downloader's callbacks.
//
// An "UpdateDownload" event's parameters are [address, local path] and, optionally, a staging path:
// the bytes are written there instead (for the caller to check before they replace the local file),
// while every report still names the local path.
//
// A download counts as finished only when the server announced a length and all of it arrived.
#include <any>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "content/ThreadEvent.h"
#include "engine/web/FileDownloader.h"

namespace Brimwork {

class DownloadWorker {
public:
    using Report = std::function<void(const std::string& evName, const std::any& evParam)>;

    // `sink` runs after the completion callback for every report (may be empty).
    explicit DownloadWorker(Report sink);
    // Stop().
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    // Starts the thread (once; a stopped worker does not start again).
    void Start();
    // Sets the stop flag, joins the thread, aborts the running transfer and waits for its last
    // report. Safe to call more than once.
    void Stop();
    bool running() const;

    // Stores `func` as the completion callback (replacing the previous one) and queues `ev`.
    void AddEvent(ThreadEvent ev, Report func);
    // Calls a copy of the completion callback, then the sink. Any thread.
    void OnSyncEvent(const std::string& evName, const std::any& evParam);

    // The local path of the running (or last) download.
    std::string currDownFile() const;
    // Transfer limits (tests shorten the stall time-out).
    void SetOptions(const engine::web::FileDownloader::Options& options);

    // "{0} MB / {1} MB ({2} kb/s)" with two decimals each; an unknown total reads as 0, no elapsed
    // time as 0 kb/s.
    static std::string ProgressText(int64_t received, int64_t total, double seconds);

private:
    void Run();
    void Handle(const ThreadEvent& ev);
    void OnDownloadFile(const ThreadEvent& ev);

    Report sink_;
    mutable std::mutex m_lockObject;
    std::deque<ThreadEvent> events;
    Report func;
    std::string currDownFile_;
    engine::web::FileDownloader::Options options_;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::thread thread;
    // Last: its callbacks use everything above, and destroying it waits for them.
    engine::web::FileDownloader downloader_;
};

} // namespace Brimwork
