// The download worker: its queue, progress and completion reports, the order of callback and sink,
// failures, exceptions from the reports, and stopping with a transfer in flight.
#include <any>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../engine/web_server.h"
#include "content/DownloadFailure.h"
#include "content/DownloadList.h"
#include "content/DownloadWorker.h"
#include "support/TestSupport.h"

using Brimwork::DownloadFailure;
using Brimwork::DownloadList;
using Brimwork::DownloadWorker;
using Brimwork::ThreadEvent;

namespace fs = std::filesystem;

namespace {

// One call as a callback or sink received it. The content of param depends on the event: progress
// text, the file path on success, a DownloadFailure on failure, or nothing at all for
// "UpdateExtract".
struct Report {
    std::string who; // "func" or "sink"
    std::string name;
    std::any param;
};

// Collects reports that arrive on the worker's thread while the test thread polls for them, so
// each access to the list takes the mutex.
class Recorder {
public:
    // The returned function keeps a pointer to this recorder, which must therefore outlive its
    // use. One recorder can serve as both callback and sink; the who label keeps them apart and
    // the shared list keeps their order.
    DownloadWorker::Report As(const std::string& who) {
        return [this, who](const std::string& name, const std::any& param) {
            std::lock_guard lock(mutex_);
            reports_.push_back({who, name, param});
        };
    }
    // Returns a copy, so callers can walk the reports without the lock while new ones arrive.
    std::vector<Report> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Waits (bounded) until a report named `name` reached `who`.
    bool WaitFor(const std::string& who, const std::string& name, int seconds = 10) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            // Takes a fresh copy on each pass. The lock is held only inside reports(); holding it
            // here as well would deadlock, since std::mutex is not recursive.
            for (const Report& r : reports()) {
                if (r.who == who && r.name == name) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(std::getenv("VKTA_TEST_LOG") != nullptr);
        // 300 * 1024 bytes is 307200, or 0.29 MB, the figure the progress test expects.
        payload.assign(300 * 1024, 'p');
        server.http().Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(payload, "application/octet-stream");
        });
        server.http().Get("/missing",
                          [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        ASSERT_TRUE(server.Start());
    }
    ThreadEvent Download(const std::string& path, const std::string& file) {
        return {"UpdateDownload", {std::any(server.url(path)), std::any(file)}};
    }

    // Declared before the server, and so destroyed after it, because the "/file" handler reads it
    // from the server's side.
    std::string payload;
    webtest::TestServer server;
    vtest::TempDir dir;
};

TEST_F(WorkerTest, ThreadedProgressThenCompletionCallbackBeforeSink) {
    Recorder rec;
    vtest::LogCapture log;
    DownloadWorker worker(rec.As("sink"));
    worker.Start();
    const std::string file = dir.file("out.bin");
    worker.AddEvent(Download("/file", file), rec.As("func"));
    // The sink is called after the callback, so once it has the completion, both lists of reports
    // are complete.
    ASSERT_TRUE(rec.WaitFor("sink", "UpdateDownload"));
    EXPECT_EQ(vtest::ReadFile(file), payload);

    const std::vector<Report> reports = rec.reports();
    // The least possible is one progress report and one completion, each delivered twice.
    ASSERT_GE(reports.size(), 4u);
    // Every report reaches the callback first, then the sink.
    for (size_t k = 0; k + 1 < reports.size(); k += 2) {
        EXPECT_EQ(reports[k].who, "func");
        EXPECT_EQ(reports[k + 1].who, "sink");
        EXPECT_EQ(reports[k].name, reports[k + 1].name);
    }
    EXPECT_EQ(reports[0].name, "UpdateProgress");
    const auto& last = reports.back();
    EXPECT_EQ(last.name, "UpdateDownload");
    // The pointer form of any_cast gives null for another type, so a failure report stops the test
    // here instead of throwing on the next line.
    ASSERT_NE(std::any_cast<std::string>(&last.param), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(last.param), file);
    // The last four entries are progress to callback and sink, then completion to callback and
    // sink, so the final progress report starts four from the end.
    const auto& finalProgress = reports[reports.size() - 4];
    ASSERT_EQ(finalProgress.name, "UpdateProgress");
    const std::string text = std::any_cast<std::string>(finalProgress.param);
    EXPECT_EQ(text.rfind("0.29 MB / 0.29 MB (", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(" kb/s)")) << text;
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "NotiConst.UPDATE_DOWNLOAD-------------"));
    EXPECT_TRUE(log.contains("OnDownloadFile-----url=" + server.url("/file") + ": currDownFile=" + file));
    EXPECT_TRUE(log.contains("ProgressChanged========100"));
    EXPECT_EQ(worker.currDownFile(), file);

    // The list the download task polls records it.
    DownloadList list;
    list.OnThreadCompleted(last.name, last.param);
    EXPECT_TRUE(list.Contains(file));
    // Neither a progress report nor a completion without a path may add an entry, so the count
    // stays at 1.
    list.OnThreadCompleted("UpdateProgress", std::any(std::string("x")));
    list.OnThreadCompleted("UpdateDownload", std::any());
    EXPECT_EQ(list.Files().size(), 1u);
}

TEST_F(WorkerTest, ThreadedStagedDownloadIsReportedUnderItsLocalPath) {
    Recorder rec;
    DownloadWorker worker(rec.As("sink"));
    worker.Start();
    const std::string file = dir.file("data/out.bin");
    const std::string staging = dir.file("temp/download-0");
    fs::create_directories(dir.file("temp"));
    worker.AddEvent({"UpdateDownload", {std::any(server.url("/file")), std::any(file), std::any(staging)}},
                    rec.As("func"));
    ASSERT_TRUE(rec.WaitFor("sink", "UpdateDownload"));
    EXPECT_EQ(vtest::ReadFile(staging), payload);
    EXPECT_FALSE(fs::exists(file)) << "the caller checks the bytes before they replace the file";
    const Report last = rec.reports().back();
    ASSERT_NE(std::any_cast<std::string>(&last.param), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(last.param), file);
    EXPECT_EQ(worker.currDownFile(), file);

    // A failure names the local path too.
    worker.AddEvent({"UpdateDownload", {std::any(server.url("/missing")), std::any(file), std::any(staging)}},
                    rec.As("func"));
    ASSERT_TRUE(vtest::StepUntil([] {}, [&] {
        for (const Report& r : rec.reports()) {
            if (const auto* failure = std::any_cast<Brimwork::DownloadFailure>(&r.param)) {
                return failure->file == file;
            }
        }
        return false;
    }));
}

TEST_F(WorkerTest, ThreadedFailuresOtherKeysAndTheLatestCallback) {
    Recorder first;
    Recorder second;
    vtest::LogCapture log;
    DownloadWorker worker(nullptr);
    worker.Start();
    // Unknown and empty keys are dropped without a report. Events are handled in the order they
    // were queued, so the single report from "UpdateExtract" shows that the two before it were
    // passed over.
    worker.AddEvent({"Unknown", {}}, first.As("func"));
    worker.AddEvent({"", {}}, first.As("func"));
    worker.AddEvent({"UpdateExtract", {std::any(1), std::any(2)}}, first.As("func"));
    ASSERT_TRUE(first.WaitFor("func", "UpdateDownload"));
    ASSERT_EQ(first.reports().size(), 1u);
    // "UpdateExtract" also reports under the name "UpdateDownload", but with an empty param, which
    // DownloadList does not record as a file.
    EXPECT_FALSE(first.reports()[0].param.has_value());
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "NotiConst.UPDATE_EXTRACT-------------"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "Thread evParams: >>2"));

    // A 404 ends with a failure report, to the callback given last, and writes nothing.
    const std::string file = dir.file("missing.bin");
    worker.AddEvent(Download("/missing", file), second.As("func"));
    ASSERT_TRUE(second.WaitFor("func", "UpdateDownload"));
    const Report r = second.reports().back();
    const auto* failure = std::any_cast<DownloadFailure>(&r.param);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->file, file);
    EXPECT_FALSE(failure->error.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    DownloadList list;
    list.OnThreadCompleted(r.name, r.param);
    EXPECT_FALSE(list.Contains(file));
    // Ended covers success and failure, while Contains covers success only. Forget clears the
    // recorded failure, so the same file can be tried again.
    EXPECT_TRUE(list.Ended(file));
    EXPECT_EQ(list.Failure(file), failure->error);
    list.Forget(file);
    EXPECT_FALSE(list.Ended(file));
}

// An exception leaving a thread's function would end the process through std::terminate, so the
// worker has to catch and log what callback and sink throw. The callback throws on progress only,
// which leaves the completion to fail in the sink.
TEST_F(WorkerTest, ThreadedExceptionsFromReportsStayOnTheDownloaderThread) {
    std::atomic<int> calls{0};
    vtest::LogCapture log;
    DownloadWorker worker(
        [](const std::string&, const std::any&) { throw std::runtime_error("view broke"); });
    worker.Start();
    Recorder rec;
    worker.AddEvent(Download("/file", dir.file("a.bin")), [&](const std::string& n, const std::any&) {
        ++calls;
        if (n == "UpdateProgress") {
            throw std::logic_error("callback broke");
        }
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the log because this sink throws instead of recording, so there is no report to wait
    // for.
    while (!log.contains("report \"UpdateDownload\" failed") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(log.contains("report \"UpdateDownload\" failed: view broke"));
    EXPECT_TRUE(log.contains("callback broke"));
    // The worker is still alive and serves the next event.
    worker.AddEvent(Download("/file", dir.file("b.bin")), rec.As("func"));
    EXPECT_TRUE(rec.WaitFor("func", "UpdateDownload"));
    EXPECT_GT(calls.load(), 0);
}

// Stop has to break off a transfer that would otherwise wait for an answer, deliver its failure
// report and end the thread before it returns.
TEST_F(WorkerTest, ThreadedStopAbortsATransferInFlight) {
    webtest::SilentListener silent; // connects, then never answers
    Recorder rec;
    auto worker = std::make_unique<DownloadWorker>(nullptr);
    worker->Start();
    EXPECT_TRUE(worker->running());
    worker->AddEvent({"UpdateDownload", {std::any(silent.url("/hang")), std::any(dir.file("hang.bin"))}},
                     rec.As("func"));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A non-empty currDownFile shows that the worker has taken the event; the short sleep after it
    // lets the connection get under way, so that Stop meets a running transfer.
    while (worker->currDownFile().empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker->Stop();
    EXPECT_FALSE(worker->running());
    // The aborted transfer reported its end before Stop returned.
    const std::vector<Report> reports = rec.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(std::any_cast<DownloadFailure>(&reports.back().param), nullptr);
    // Events after the stop are never handled.
    worker->AddEvent({"UpdateExtract", {}}, rec.As("late"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const Report& r : rec.reports()) {
        EXPECT_NE(r.who, "late");
    }
    worker->Start(); // a stopped worker stays stopped
    EXPECT_FALSE(worker->running());
    worker.reset();
}

} // namespace
