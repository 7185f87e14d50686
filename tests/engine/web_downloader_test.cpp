// FileDownloader: downloads into a file on its own thread, with progress, cancel and time-outs.
#include "engine/web/FileDownloader.h"
#include "support/TestSupport.h"
#include "web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace {

using engine::web::FileDownloader;

// Runs FileDownloader against a test server and checks the written file, the progress calls and
// the single completion call. The fixture's routes serve known bytes, a body without a length, an
// error and a slow body that does not finish; Pattern makes the known bytes, so files can be
// compared with what was sent. The callbacks run on the downloader's thread, so plain results are
// read after Wait(), and tests that must act during a download use a promise and atomics.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so byte 0 is 0
        // and byte 256 is 1. Swapped or repeated pieces of a download then show up in the
        // comparison.
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    }
    return bytes;
}

// What one download reported, read after Wait().
struct Outcome {
    std::vector<std::pair<int64_t, int64_t>> progress;
    // A count rather than a flag, so that a second completion call would be noticed.
    int completions = 0;
    bool ok = false;
    std::string error;

    // The callback keeps this object's address, so the Outcome must stay in place until the
    // download has ended. The same holds for OnCompleted().
    FileDownloader::ProgressCallback OnProgress() {
        return [this](int64_t received, int64_t total) { progress.emplace_back(received, total); };
    }
    FileDownloader::CompletedCallback OnCompleted() {
        return [this](bool success, const std::string& text) {
            ++completions;
            ok = success;
            error = text;
        };
    }
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.http();
        s.Get("/file/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            // The provider runs after this handler has returned, so it shares ownership of the
            // bytes through the captured pointer.
            auto content = std::make_shared<std::string>(Pattern(std::stoul(req.matches[1])));
            if (content->empty()) {
                res.set_content("", "application/octet-stream"); // the server's providers need bytes
                return;
            }
            res.set_content_provider(content->size(), "application/octet-stream",
                                     [content](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The library calls again with a higher offset until the
                                         // whole length is sent. At most 4096 bytes per call split
                                         // 300000 bytes into 74 writes.
                                         size_t n = std::min<size_t>(length, 4096);
                                         return sink.write(content->data() + offset, n);
                                     });
        });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // The counter has to survive between provider calls, so it lives on the heap and is
            // shared by the copies of the lambda.
            auto sent = std::make_shared<int>(0);
            res.set_chunked_content_provider("application/octet-stream",
                                             [sent](size_t, httplib::DataSink& sink) {
                                                 // Five writes of 10 bytes have gone out, 50 in all;
                                                 // done() ends the chunked body.
                                                 if (*sent == 5) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 ++*sent;
                                                 return sink.write("0123456789", 10);
                                             });
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1048576 bytes but sends 10 about every 5 ms, so within 5 seconds at most
            // about 10000 go out and the download cannot finish. The time limit ends the handler
            // even when no client cancels.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [until](size_t, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         if (std::chrono::steady_clock::now() > until) {
                                             return false;
                                         }
                                         return sink.write("abcdefghij", 10);
                                     });
        });
        // A fatal failure in SetUp makes googletest leave out the test body, so no test runs
        // without a server.
        ASSERT_TRUE(server_.Start());
    }

    webtest::TestServer server_;
    vtest::TempDir dir_;
};

TEST_F(DownloaderTest, DownloadsWithMonotonicProgressEndingAtTotal) {
    // An empty file, the smallest one with content, and one that takes many writes.
    for (size_t size : {size_t(0), size_t(1), size_t(300000)}) {
        SCOPED_TRACE(size);
        Outcome outcome;
        std::string path = dir_.file("out-" + std::to_string(size));
        // Declared after the outcome and so destroyed before it: if an ASSERT leaves the test
        // early, the downloader stops before the object its callbacks write to is gone.
        FileDownloader downloader;
        ASSERT_TRUE(downloader.Start(server_.url("/file/" + std::to_string(size)), path, outcome.OnProgress(),
                                     outcome.OnCompleted()));
        downloader.Wait();
        EXPECT_FALSE(downloader.IsBusy());
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(vtest::ReadFile(path), Pattern(size));
        if (size == 0) {
            continue; // nothing arrives, nothing to report
        }
        ASSERT_FALSE(outcome.progress.empty());
        for (size_t i = 1; i < outcome.progress.size(); ++i) {
            // Strictly greater, so repeating the final count would fail as well.
            EXPECT_GT(outcome.progress[i].first, outcome.progress[i - 1].first);
        }
        for (auto& [received, total] : outcome.progress) {
            EXPECT_EQ(total, static_cast<int64_t>(size));
            EXPECT_LE(received, total);
        }
        EXPECT_EQ(outcome.progress.back().first, static_cast<int64_t>(size));
    }
}

TEST_F(DownloaderTest, UnknownLengthReportsMinusOne) {
    Outcome outcome;
    FileDownloader downloader;
    ASSERT_TRUE(downloader.Start(server_.url("/chunked"), dir_.file("chunked"), outcome.OnProgress(),
                                 outcome.OnCompleted()));
    downloader.Wait();
    EXPECT_TRUE(outcome.ok) << outcome.error;
    ASSERT_FALSE(outcome.progress.empty());
    // A chunked response states no length, so the total is -1 while the received count still
    // reaches 5 x 10.
    EXPECT_EQ(outcome.progress.back(), std::make_pair(int64_t(50), int64_t(-1)));
    EXPECT_EQ(vtest::ReadFile(dir_.file("chunked")).size(), 50u);
}

TEST_F(DownloaderTest, ErrorStatusFailsAndLeavesTheDestinationAlone) {
    std::string path = dir_.file("keep");
    // Existing content shows whether a failed download empties the file or puts the error page in
    // its place.
    vtest::WriteFile(path, "old content");
    Outcome outcome;
    FileDownloader downloader;
    ASSERT_TRUE(downloader.Start(server_.url("/missing"), path, outcome.OnProgress(), outcome.OnCompleted()));
    downloader.Wait();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("404"), std::string::npos) << outcome.error;
    // The body of the 404 answer does not count as progress.
    EXPECT_TRUE(outcome.progress.empty());
    EXPECT_EQ(vtest::ReadFile(path), "old content");
}

TEST_F(DownloaderTest, CancelStopsAndRemovesThePartialFile) {
    std::string path = dir_.file("partial");
    std::promise<void> firstBytes;
    std::atomic<bool> signalled{false};
    Outcome outcome;
    FileDownloader downloader;
    ASSERT_TRUE(downloader.Start(
        server_.url("/trickle"), path,
        [&](int64_t received, int64_t total) {
            outcome.progress.emplace_back(received, total);
            // Progress arrives many times, but a promise can be set only once and throws the
            // second time. exchange returns the old value, so only the first call gets through.
            if (!signalled.exchange(true)) {
                firstBytes.set_value();
            }
        },
        outcome.OnCompleted()));
    // Waits until bytes have arrived, so the cancel hits a running download. The limit turns a
    // stuck download into a failure instead of a hang.
    ASSERT_EQ(firstBytes.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(downloader.IsBusy());
    EXPECT_FALSE(
        downloader.Start(server_.url("/file/1"), dir_.file("other"), nullptr, nullptr)); // one at a time
    downloader.Cancel();
    // Cancel() is followed by Wait() because the completion callback runs on the other thread; the
    // outcome is read after that.
    downloader.Wait();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "download cancelled");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The refused Start left no file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("other")));

    // the same downloader takes the next download
    Outcome next;
    ASSERT_TRUE(
        downloader.Start(server_.url("/file/10"), dir_.file("next"), next.OnProgress(), next.OnCompleted()));
    downloader.Wait();
    EXPECT_TRUE(next.ok) << next.error;
}

TEST_F(DownloaderTest, DestroyingARunningDownloaderCancelsAndJoins) {
    // These live outside the block because the downloader's destructor at its end still leads to
    // the completion callback.
    std::atomic<int> completions{0};
    // Starts as true, so the false expected below can only come from the callback.
    std::atomic<bool> ok{true};
    std::promise<void> firstBytes;
    std::atomic<bool> signalled{false};
    {
        FileDownloader downloader;
        ASSERT_TRUE(downloader.Start(
            server_.url("/trickle"), dir_.file("gone"),
            [&](int64_t, int64_t) {
                if (!signalled.exchange(true)) {
                    firstBytes.set_value();
                }
            },
            [&](bool success, const std::string&) {
                ok = success;
                ++completions;
            }));
        ASSERT_EQ(firstBytes.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }
    // There is no Wait() here: the destructor must have joined the thread, or the count could
    // still be 0.
    EXPECT_EQ(completions.load(), 1);
    EXPECT_FALSE(ok.load());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("gone")));
}

TEST_F(DownloaderTest, TimeOutAgainstASilentServer) {
    webtest::SilentListener silent;
    FileDownloader::Options options;
    // Short, so that Wait() returns soon although the server does not answer.
    options.timeoutMs = 200;
    Outcome outcome;
    FileDownloader downloader;
    ASSERT_TRUE(downloader.Start(silent.url("/x"), dir_.file("never"), outcome.OnProgress(),
                                 outcome.OnCompleted(), options));
    downloader.Wait();
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("timed out"), std::string::npos) << outcome.error;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("never")));
}

TEST_F(DownloaderTest, RefusedAddressesAndPathsFailThroughTheCallback) {
    struct Case {
        std::string url, path, fragment;
    };
    // The first two rows fail on the scheme, which the message quotes. The third has a good
    // address, but its folder does not exist and is not created.
    const Case cases[] = {
        {"ftp://127.0.0.1/x", dir_.file("a"), "\"ftp\""},
        {"file:///etc/hostname", dir_.file("b"), "\"file\""},
        {server_.url("/file/10"), dir_.file("no/such/folder/c"), "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Outcome outcome;
        FileDownloader downloader;
        // Start still returns true for these; the failure arrives through the completion callback.
        ASSERT_TRUE(downloader.Start(c.url, c.path, outcome.OnProgress(), outcome.OnCompleted()));
        downloader.Wait();
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find(c.fragment), std::string::npos) << outcome.error;
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
    FileDownloader downloader;
    // An empty address or path is different: Start itself returns false.
    EXPECT_FALSE(downloader.Start("", dir_.file("d"), nullptr, nullptr));
    EXPECT_FALSE(downloader.Start(server_.url("/file/1"), "", nullptr, nullptr));
}

TEST_F(DownloaderTest, ThrowingCallbacksAreLoggedAndSurvived) {
    vtest::LogCapture log;
    std::atomic<bool> completed{false};
    FileDownloader downloader;
    ASSERT_TRUE(downloader.Start(
        server_.url("/file/5000"), dir_.file("thrown"),
        [](int64_t, int64_t) { throw std::runtime_error("boom"); },
        [&](bool ok, const std::string&) {
            // Stored before the throw, so the test can see the result.
            completed = ok;
            throw std::runtime_error("bang");
        }));
    downloader.Wait();
    // A throwing progress callback does not fail the download: success is still reported and all
    // 5000 bytes are in the file. An exception that escaped the thread would end the whole
    // process, so both must be caught, and both texts are logged as errors.
    EXPECT_TRUE(completed.load());
    EXPECT_EQ(vtest::ReadFile(dir_.file("thrown")), Pattern(5000));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "boom"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "bang"));
}

} // namespace
