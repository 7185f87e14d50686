/*
 * Runs one transfer at a time on a worker thread and streams the body to disk as it arrives. Start
 * packs its arguments into a Job and hands it, with a fresh State, to Run, which calls Download,
 * then the completion callback, and then clears busy. The object and its thread share the State by
 * pointer, so the thread needs nothing from the object and can outlast it. mutex_ guards thread_
 * and state_; where State's mutex is needed as well, mutex_ is taken first.
 */
#include "engine/web/FileDownloader.h"

#include "engine/core/Log.h"
#include "engine/web/CurlEasy.h"
#include "engine/web/Http.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

namespace engine::web {

struct FileDownloader::Job {
    std::string url;
    std::string path;
    ProgressCallback onProgress;
    CompletedCallback onCompleted;
    Options options;
};

namespace {

using Clock = std::chrono::steady_clock;

// Reports at most every 100 ms, but always the first bytes and the last ones.
class ProgressReporter {
public:
    // Keeps a reference, so the callback must outlive the reporter; Download passes the one in the
    // Job that Run holds.
    explicit ProgressReporter(const FileDownloader::ProgressCallback& callback) : callback_(callback) {}

    // A count that was already reported is dropped even with force, so the closing call after a
    // success does not repeat the sink's last report. As reported_ starts at -1, an empty file
    // still gets one report of 0 bytes.
    void Report(int64_t received, int64_t total, bool force) {
        if (!callback_ || received == reported_) {
            return;
        }
        Clock::time_point now = Clock::now();
        // If 1000 bytes arrive as 400, 300 and 300 within 50 ms, 400 goes out as the first report,
        // 700 is held back, and 1000 goes out because it equals the total.
        bool due = reported_ < 0 || received == total || now - last_ >= std::chrono::milliseconds(100);
        if (!due && !force) {
            return;
        }
        reported_ = received;
        last_ = now;
        try {
            callback_(received, total);
        } catch (const std::exception& e) {
            Log::Error(std::string("FileDownloader: progress callback failed: ") + e.what());
        } catch (...) {
            Log::Error("FileDownloader: progress callback failed");
        }
    }

private:
    const FileDownloader::ProgressCallback& callback_;
    int64_t reported_ = -1;
    Clock::time_point last_{};
};

// The destination is opened late, by the sink at the first accepted bytes or at the end for an
// empty body, so a refused address, a failed connection or an error status leaves a file already
// at path as it was.
bool Download(const FileDownloader::Options& options, const std::string& url, const std::string& path,
              const FileDownloader::ProgressCallback& onProgress, std::atomic<bool>& cancel,
              std::string& error) {
    std::string scheme = Http::SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        error = scheme.empty() ? "not a web address (no scheme)"
                               : "unsupported protocol \"" + scheme + "\" (only http and https)";
        return false;
    }
    if (!CurlEasy::GlobalInit(error)) {
        return false;
    }
    CurlEasy easy;
    if (!easy.Configure(url, error)) {
        return false;
    }
    easy.SetTimeouts(options.timeoutMs, options.connectTimeoutMs);
    if (options.lowSpeedBytesPerSecond > 0 && options.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy.handle(), CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy.handle(), CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    }
    if (!options.useProxy) {
        easy.DisableProxy();
    }

    // The sink reports back through these locals, because its false return stops the transfer
    // without saying why.
    std::FILE* out = nullptr;
    bool httpFailed = false;
    std::string writeError;
    int64_t received = 0;
    ProgressReporter reporter(onProgress);

    easy.SetSink([&](const char* data, std::size_t size) {
        if (cancel.load(std::memory_order_relaxed)) {
            return false;
        }
        if (!out) {
            if (easy.Status() >= 400) {
                httpFailed = true; // an error page is not the file
                return false;
            }
            out = std::fopen(path.c_str(), "wb");
            if (!out) {
                writeError = "cannot write " + path + ": " + std::strerror(errno);
                return false;
            }
        }
        if (std::fwrite(data, 1, size, out) != size) {
            writeError = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        received += static_cast<int64_t>(size);
        reporter.Report(received, easy.ContentLength(), false);
        return true;
    });
    // The sink runs only when bytes arrive; this second check lets a cancel take effect while
    // connecting or while the server is silent.
    easy.SetProgress(
        [&cancel](int64_t, int64_t, int64_t, int64_t) { return !cancel.load(std::memory_order_relaxed); });

    CURLcode rc = easy.Perform();
    long status = easy.Status();
    bool opened = out != nullptr;
    // fclose writes out what is still buffered, so a full disk may show only here. It runs before
    // writeError is tested, so the file is closed either way and the first error is kept.
    if (out && std::fclose(out) != 0 && writeError.empty()) {
        writeError = "cannot write " + path + ": " + std::strerror(errno);
    }
    out = nullptr;

    bool ok = false;
    // A sink that returns false also makes rc an error, so the specific causes are tested before
    // the general one. A cancel that arrives after the last byte still counts: the download fails
    // and its file is removed.
    if (cancel.load(std::memory_order_relaxed)) {
        error = "download cancelled";
    } else if (!writeError.empty()) {
        error = writeError;
    } else if (httpFailed || (rc == CURLE_OK && status >= 400)) {
        // httpFailed covers an error page whose body the sink refused; the status test covers an
        // error reply without a body, for which the sink never ran.
        error = easy.StatusLine().empty() ? "HTTP error " + std::to_string(status) : easy.StatusLine();
    } else if (rc != CURLE_OK) {
        error = easy.ErrorText(rc);
    } else if (!opened) {
        // an empty file is still a file
        out = std::fopen(path.c_str(), "wb");
        if (!out || std::fclose(out) != 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
        } else {
            opened = true;
            ok = true;
        }
    } else {
        ok = true;
    }

    if (ok) {
        // Forced, because with an unknown total the last sink report may have been held back by
        // the interval.
        reporter.Report(received, easy.ContentLength(), true);
    } else if (opened) {
        // With an error_code a failed removal does not throw, so error keeps the reason the
        // download failed.
        std::error_code ec;
        std::filesystem::remove(path, ec); // a partial file must not pass for the real one
    }
    return ok;
}

} // namespace

// Made anew for each download, so a cancel does not carry over to the next one. busy starts out
// true, before the thread exists, so a started download never looks idle.
struct FileDownloader::State {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool busy = true;
};

FileDownloader::~FileDownloader() {
    Cancel();
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock but joined without it: a callback still running may call IsBusy
        // or Cancel, which need mutex_, and the join would then never end.
        thread = std::move(thread_);
    }
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach(); // destroyed from its own callback: the thread only holds its shared state
    } else {
        thread.join();
    }
}

bool FileDownloader::Start(const std::string& url, const std::string& destinationPath,
                           ProgressCallback onProgress, CompletedCallback onCompleted) {
    return Start(url, destinationPath, std::move(onProgress), std::move(onCompleted), Options{});
}

bool FileDownloader::Start(const std::string& url, const std::string& destinationPath,
                           ProgressCallback onProgress, CompletedCallback onCompleted,
                           const Options& options) {
    if (url.empty() || destinationPath.empty()) {
        return false;
    }
    std::thread previous;
    {
        // Held from the busy check until state_ is set, so of two simultaneous calls only one can
        // start. A callback of the new thread that calls back into this object waits here until
        // both members are in place.
        std::lock_guard lock(mutex_);
        if (state_) {
            std::lock_guard stateLock(state_->mutex);
            if (state_->busy) {
                return false;
            }
        }
        // This thread has cleared busy but may not have returned from Run yet. Assigning over a
        // joinable std::thread would end the program, so it is set aside and joined below.
        previous = std::move(thread_);
        auto state = std::make_shared<State>();
        Job job{url, destinationPath, std::move(onProgress), std::move(onCompleted), options};
        try {
            thread_ = std::thread(&FileDownloader::Run, std::move(job), state);
        } catch (const std::exception& e) {
            Log::Error(std::string("FileDownloader: no thread: ") + e.what());
            // Put back so that it can still be joined later; state_ is unchanged and still
            // describes the earlier, finished download.
            thread_ = std::move(previous);
            return false;
        }
        state_ = std::move(state);
    }
    if (previous.joinable()) {
        previous.join(); // done already, only ending
    }
    return true;
}

// Only sets a flag that the sink and the progress function poll, so it returns before the transfer
// has stopped.
void FileDownloader::Cancel() {
    std::lock_guard lock(mutex_);
    if (state_) {
        state_->cancel.store(true, std::memory_order_relaxed);
    }
}

bool FileDownloader::IsBusy() const {
    std::lock_guard lock(mutex_);
    if (!state_) {
        return false;
    }
    std::lock_guard stateLock(state_->mutex);
    return state_->busy;
}

void FileDownloader::Wait() {
    std::shared_ptr<State> state;
    {
        std::lock_guard lock(mutex_);
        // busy is cleared only after the callbacks return, so a callback waiting for its own
        // download would never wake.
        if (!state_ || thread_.get_id() == std::this_thread::get_id()) {
            return;
        }
        // The copy keeps this State alive if a later Start replaces it, and lets the wait go on
        // without mutex_, so Cancel and IsBusy stay usable meanwhile.
        state = state_;
    }
    std::unique_lock stateLock(state->mutex);
    state->finished.wait(stateLock, [&] { return !state->busy; });
}

// Exceptions are caught here because one that leaves a thread function ends the program.
void FileDownloader::Run(Job job, std::shared_ptr<State> state) {
    bool ok = false;
    std::string error;
    try {
        ok = Download(job.options, job.url, job.path, job.onProgress, state->cancel, error);
    } catch (const std::exception& e) {
        ok = false;
        error = std::string("download failed: ") + e.what();
    } catch (...) {
        ok = false;
        error = "download failed";
    }
    if (job.onCompleted) {
        try {
            job.onCompleted(ok, error);
        } catch (const std::exception& e) {
            Log::Error(std::string("FileDownloader: completion callback failed: ") + e.what());
        } catch (...) {
            Log::Error("FileDownloader: completion callback failed");
        }
    }
    {
        // Changed under the mutex so that a waiter which has just seen busy as true cannot miss
        // the notification.
        std::lock_guard lock(state->mutex);
        state->busy = false;
    }
    state->finished.notify_all();
}

} // namespace engine::web
