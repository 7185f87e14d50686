/*
 * Takes queued events off one at a time on a worker thread and turns each into reports to the
 * caller. A download event is handed to the downloader, whose callbacks arrive later on another
 * thread and come back through OnSyncEvent, the single exit for progress, success and failure. The
 * queue, the completion callback, the current path and the options are shared under m_lockObject,
 * which is held just long enough to copy or move them. Stopping is final: the worker thread is
 * joined first and the downloader is cancelled after it, so no transfer can begin behind the
 * cancel.
 */
#include "content/DownloadWorker.h"

#include <chrono>
#include <exception>
#include <memory>

#include "content/DownloadFailure.h"
#include "engine/core/Log.h"
#include "engine/math/MathsFormat.h"

namespace Brimwork {

using engine::Log;

namespace {

// Event parameters may hold a std::string or a C string. A null pointer, an empty any or another
// type gives an empty text instead of throwing bad_any_cast.
std::string ParamText(const std::any& param) {
    if (const auto* s = std::any_cast<std::string>(&param)) {
        return *s;
    }
    if (const auto* c = std::any_cast<const char*>(&param)) {
        return *c ? std::string(*c) : std::string();
    }
    return {};
}

// What the downloader's thread knows about one transfer.
struct Transfer {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<int64_t> received{0};
    // Stays -1 until a progress report brings a total, so onCompleted can tell an unknown length
    // from a length of 0.
    std::atomic<int64_t> total{-1};
};

} // namespace

DownloadWorker::DownloadWorker(Report sink) : sink_(std::move(sink)) {}

DownloadWorker::~DownloadWorker() {
    Stop();
}

void DownloadWorker::Start() {
    std::lock_guard lock(m_lockObject);
    // stop_ is never cleared, so a Start after Stop does nothing, and neither does a second Start.
    if (started_ || stop_.load()) {
        return;
    }
    started_ = true;
    thread = std::thread([this] { Run(); });
}

void DownloadWorker::Stop() {
    // The flag goes up before the thread is taken, so a Start that comes later cannot create one
    // that nobody joins.
    stop_.store(true);
    std::thread worker;
    {
        std::lock_guard lock(m_lockObject);
        // Moved out under the lock but joined outside it: the worker takes the same lock in Run
        // and OnSyncEvent, so joining while holding it would deadlock. A second Stop finds an
        // empty thread and skips the join.
        worker = std::move(thread);
    }
    if (worker.joinable()) {
        worker.join();
    }
    // The worker can start no new transfer now; end the running one and wait for its last report.
    downloader_.Cancel();
    downloader_.Wait();
}

bool DownloadWorker::running() const {
    std::lock_guard lock(m_lockObject);
    return started_ && !stop_.load();
}

void DownloadWorker::AddEvent(ThreadEvent ev, Report callback) {
    std::lock_guard lock(m_lockObject);
    // There is one callback slot, not one per event: reports of a transfer still running go to the
    // newest callback.
    func = std::move(callback);
    events.push_back(std::move(ev));
}

void DownloadWorker::SetOptions(const engine::web::FileDownloader::Options& options) {
    std::lock_guard lock(m_lockObject);
    // OnDownloadFile copies the options when a transfer begins, so a change counts from the next
    // download on.
    options_ = options;
}

std::string DownloadWorker::currDownFile() const {
    std::lock_guard lock(m_lockObject);
    return currDownFile_;
}

void DownloadWorker::OnSyncEvent(const std::string& evName, const std::any& evParam) {
    Report callback;
    {
        std::lock_guard lock(m_lockObject);
        // Called from a copy with the lock released, so the callback may itself queue the next
        // event through AddEvent.
        callback = func;
    }
    // Both calls share one try: when the callback throws, the sink does not get this report.
    try {
        if (callback) {
            callback(evName, evParam);
        }
        if (sink_) {
            sink_(evName, evParam);
        }
    } catch (const std::exception& e) {
        Log::Error("ThreadManager report \"" + evName + "\" failed: " + e.what());
    } catch (...) {
        Log::Error("ThreadManager report \"" + evName + "\" failed");
    }
}

void DownloadWorker::Run() {
    while (!stop_.load()) {
        // The try sits inside the loop, so a failing event is logged and the thread goes on with
        // the next. Events still queued when the stop flag goes up are not handled.
        try {
            ThreadEvent ev;
            bool have = false;
            {
                std::lock_guard lock(m_lockObject);
                if (!events.empty()) {
                    ev = std::move(events.front());
                    events.pop_front();
                    have = true;
                }
            }
            if (have) {
                Handle(ev);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("ThreadManager Onupdate exception ===") + e.what());
        } catch (...) {
            Log::Error("ThreadManager Onupdate exception ===unknown");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DownloadWorker::Handle(const ThreadEvent& ev) {
    if (ev.Key == "UpdateExtract") {
        Log::Error("NotiConst.UPDATE_EXTRACT-------------");
        Log::Warning("Thread evParams: >>" + std::to_string(ev.evParams.size()));
        // Nothing is extracted here; the report carries no parameter, which a DownloadList
        // ignores.
        OnSyncEvent("UpdateDownload", std::any());
    } else if (ev.Key == "UpdateDownload") {
        Log::Error("NotiConst.UPDATE_DOWNLOAD-------------");
        OnDownloadFile(ev);
    }
}

// For example, 1572864 of 3145728 bytes after 2 seconds reads "1.50 MB / 3.00 MB (768.00 kb/s)".
std::string DownloadWorker::ProgressText(int64_t received, int64_t total, double seconds) {
    const double mib = 1024.0 * 1024.0;
    const double got = static_cast<double>(received > 0 ? received : 0);
    const double expected = static_cast<double>(total > 0 ? total : 0);
    const double speed = seconds > 0.0 ? got / 1024.0 / seconds : 0.0;
    return engine::FormatFixed(got / mib, 2) + " MB / " + engine::FormatFixed(expected / mib, 2) + " MB (" +
           engine::FormatFixed(speed, 2) + " kb/s)";
}

void DownloadWorker::OnDownloadFile(const ThreadEvent& ev) {
    const std::string url = ev.evParams.size() > 0 ? ParamText(ev.evParams[0]) : std::string();
    const std::string path = ev.evParams.size() > 1 ? ParamText(ev.evParams[1]) : std::string();
    // The bytes may land elsewhere until the caller has checked them; the reports name the file.
    const std::string staging = ev.evParams.size() > 2 ? ParamText(ev.evParams[2]) : path;
    engine::web::FileDownloader::Options options;
    {
        std::lock_guard lock(m_lockObject);
        currDownFile_ = path;
        options = options_;
    }
    Log::Info("OnDownloadFile-----url=" + url + ": currDownFile=" + path);

    // Shared by both callbacks, which outlive this call: Start returns while the bytes are still
    // coming in.
    auto transfer = std::make_shared<Transfer>();
    auto onProgress = [this, transfer](int64_t received, int64_t total) {
        transfer->received.store(received);
        transfer->total.store(total);
        const int percent = total > 0 ? static_cast<int>(received * 100 / total) : 0;
        Log::Info("ProgressChanged========" + std::to_string(percent));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - transfer->started).count();
        OnSyncEvent("UpdateProgress", std::any(ProgressText(received, total, seconds)));
    };
    auto onCompleted = [this, transfer, path](bool ok, const std::string& error) {
        const int64_t received = transfer->received.load();
        const int64_t total = transfer->total.load();
        // Success from the downloader is not enough. The last progress figures must agree: 600 of
        // 1000 bytes is a failure, 0 of a reported 0 is a finished empty file.
        if (ok && total >= 0 && received == total) {
            OnSyncEvent("UpdateDownload", std::any(path));
            return;
        }
        std::string why = error;
        if (ok) {
            why = total < 0 ? "the server sent no length" : "the download ended short of its length";
        }
        Log::Error("download failed: " + path + ": " + why);
        OnSyncEvent("UpdateDownload", std::any(DownloadFailure{path, why}));
    };
    // The stop flag may have gone up after the event left the queue. In that case, or when Start
    // refuses, a failure is reported at once so that whoever waits for this path sees it end.
    if (stop_.load() || !downloader_.Start(url, staging, onProgress, onCompleted, options)) {
        OnSyncEvent("UpdateDownload",
                    std::any(DownloadFailure{path, stop_.load() ? "the worker stopped"
                                                                : "the download could not start"}));
    }
}

} // namespace Brimwork
