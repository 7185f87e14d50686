// Background requests (WebRequest) and package reads (PackageRequest share the same pool).
#include "engine/web/WebRequest.h"
#include "support/TestSupport.h"
#include "web_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using engine::web::FormFile;
using engine::web::WebRequest;

// The slow handler runs on the server's threads and reports through two flags, started_ and
// clientLeft_, which the test body waits for on changed_. Both flags go from false to true and
// never back, so a test can wait after the event has already happened.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.http();
        s.Get("/text",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            // The server checks the part's name, file name and type, and answers 400 on a
            // mismatch. A successful status therefore already proves that the form arrived intact.
            bool good = req.has_file("file") && req.get_file_value("file").filename == "m1" &&
                        req.get_file_value("file").content_type == "text/plain";
            res.status = good ? 200 : 400;
            res.set_content(good ? "stored " + req.get_file_value("file").content : "bad form", "text/plain");
        });
        // Trickles bytes until the client goes away (or a few seconds pass), then notes how it ended.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Lets a test hold back its abort or release until the request has truly reached the
            // server.
            NoteStarted();
            // The provider runs after this handler has returned, so the deadline cannot be a local
            // variable. The shared pointer captured by value keeps it alive.
            auto until = std::make_shared<std::chrono::steady_clock::time_point>(
                std::chrono::steady_clock::now() + std::chrono::seconds(5));
            res.set_chunked_content_provider(
                "text/plain",
                [this, until](size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    if (std::chrono::steady_clock::now() > *until) {
                        // done() with a true return ends the stream normally, which the callback
                        // below sees as success. A false return would count as a broken transfer.
                        sink.done();
                        return true;
                    }
                    if (!sink.write("..........", 10)) {
                        Note(true);
                        return false;
                    }
                    return true;
                },
                [this](bool success) {
                    // The server may notice the lost connection itself, without another failed
                    // write in the provider, so this path reports it too. Both may fire for one
                    // request, which is harmless because Note just sets the flag again.
                    if (!success) {
                        Note(true);
                    }
                });
        });
        ASSERT_TRUE(server_.Start());
    }

    // The flag is combined with its old value, so a later call with false could not erase a
    // departure already noted.
    void Note(bool clientLeft) {
        std::lock_guard lock(mutex_);
        clientLeft_ = clientLeft_ || clientLeft;
        changed_.notify_all();
    }
    void NoteStarted() {
        std::lock_guard lock(mutex_);
        started_ = true;
        changed_.notify_all();
    }
    // wait_for checks the flag before it sleeps, so a signal sent before this call is not lost.
    // The result is false after four seconds without one, and a stuck test fails instead of
    // hanging.
    bool WaitForStart() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(4), [this] { return started_; });
    }
    // A stream that runs to its five-second end reports success and leaves the flag unset, so true
    // means the connection broke early.
    bool WaitForClientToLeave() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(4), [this] { return clientLeft_; });
    }

    webtest::TestServer server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool clientLeft_ = false;
    bool started_ = false;
};

TEST_F(WebRequestTest, GetFinishesInTheBackground) {
    auto request = WebRequest::Get(server_.url("/text"), 5000);
    ASSERT_TRUE(request->Wait(5000));
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "hi");
    EXPECT_EQ(request->bytes(), "hi");
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(request->url(), server_.url("/text"));
}

TEST_F(WebRequestTest, ErrorsArriveAsResults) {
    auto missing = WebRequest::GetBytes(server_.url("/missing"), 5000);
    webtest::SilentListener silent;
    auto silentRequest = WebRequest::Get(silent.url("/x"), 200);
    // The 200 ms request may already be over on a slow machine, so the unfinished state is checked
    // just when it is still there to be seen.
    if (!silentRequest->isDone()) {
        // nothing is readable before the request is done
        EXPECT_TRUE(silentRequest->error().empty());
        EXPECT_EQ(silentRequest->status(), 0);
        EXPECT_FALSE(silentRequest->ok());
    }
    // A 404 completes the request like any other reply: Wait succeeds, ok() is false, and the
    // server's text stays readable.
    ASSERT_TRUE(missing->Wait(5000));
    EXPECT_FALSE(missing->ok());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->text(), "gone");
    EXPECT_NE(missing->error().find("404"), std::string::npos);

    ASSERT_TRUE(silentRequest->Wait(5000));
    EXPECT_FALSE(silentRequest->ok());
    EXPECT_NE(silentRequest->error().find("timed out"), std::string::npos) << silentRequest->error();

    // An unsupported scheme is also reported through the finished request, so Get returns a usable
    // handle even for an address it cannot serve.
    auto ftp = WebRequest::Get("ftp://127.0.0.1/x");
    ASSERT_TRUE(ftp->Wait(5000));
    EXPECT_NE(ftp->error().find("\"ftp\""), std::string::npos);
}

TEST_F(WebRequestTest, PostFormInTheBackground) {
    auto request = WebRequest::PostForm(server_.url("/upload"), {},
                                        {FormFile{"file", "m1", "text/plain", "cells"}}, 5000);
    ASSERT_TRUE(request->Wait(5000));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->text(), "stored cells");
}

TEST_F(WebRequestTest, LocalFileRequestCompletesLikeAnyOther) {
    vtest::TempDir dir;
    // The content begins with a zero byte, so the length 7 is needed: without it the string would
    // be empty.
    vtest::WriteFile(dir.file("bundles/ui"), std::string("\0bundle", 7));
    auto found = WebRequest::GetBytes("file:///" + dir.path() + "/bundles/ui");
    auto missing = WebRequest::Get("file:///" + dir.path() + "/bundles/none");
    ASSERT_TRUE(found->Wait(5000));
    ASSERT_TRUE(missing->Wait(5000));
    EXPECT_TRUE(found->ok()) << found->error();
    EXPECT_EQ(found->bytes(), std::string("\0bundle", 7));
    EXPECT_FALSE(missing->ok());
    EXPECT_NE(missing->error().find("not found"), std::string::npos);
}

TEST_F(WebRequestTest, ReleasedRequestIsAbandonedSafely) {
    {
        auto request = WebRequest::Get(server_.url("/slow"));
        // Without this wait the handle could be dropped before the server saw the request, and
        // then no departure would ever be noted.
        ASSERT_TRUE(WaitForStart());
        EXPECT_FALSE(request->isDone());
    } // the last handle goes while bytes are still coming
    // Dropping the last handle must cut the connection, not just ignore the result, and the server
    // notices that as a failed transfer.
    EXPECT_TRUE(WaitForClientToLeave());
    // the pool goes on serving
    auto next = WebRequest::Get(server_.url("/text"), 5000);
    ASSERT_TRUE(next->Wait(5000));
    EXPECT_TRUE(next->ok()) << next->error();
}

TEST_F(WebRequestTest, AbortEndsTheTransfer) {
    auto request = WebRequest::Get(server_.url("/slow"));
    ASSERT_TRUE(WaitForStart());
    // Abort does not replace Wait. An aborted request still has to reach its done state, with
    // "request aborted" as its error.
    request->Abort();
    ASSERT_TRUE(request->Wait(5000));
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->error(), "request aborted");
    EXPECT_TRUE(WaitForClientToLeave());
}

TEST_F(WebRequestTest, ManyRequestsAtOnceAllFinish) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 24; ++i) {
        // Every third request, starting with the first, asks for the missing page: 8 of the 24
        // fail and 16 succeed. The results are checked by position, so replies may arrive in any
        // order but must not be swapped between requests.
        requests.push_back(WebRequest::Get(server_.url(i % 3 == 0 ? "/missing" : "/text"), 5000));
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i]->Wait(10000)) << i;
        EXPECT_EQ(requests[i]->ok(), i % 3 != 0) << i;
    }
}

} // namespace
