// The map upload against an in-process server on 127.0.0.1: the form it posts, what it logs and
// what its callback learns, and what happens when the map goes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/web_server.h" // the web tests' loopback server
#include "map_fixture.h"
#include "support/TestSupport.h"

namespace {

using Ostrel::HexMap;

// Uploads text through a loaded map to an in-process HTTP server, then checks the request, the log
// and the callback. Serve() registers a handler, starts the server and points the map's url at it;
// a test then calls Upload and steps the engine until the callback has run or a log line has
// appeared. The handler writes `received` under `mutex`, and Got() hands the test a copy taken
// under the same lock. A closed port and a reply held back while the map is destroyed are set up
// without Serve().
struct Received {
    int posts = 0;
    // Grows by one entry for each part of each post, so comparing it with a one-element list
    // proves the number of parts as well as the name.
    std::vector<std::string> fieldNames;
    std::string fileName;
    std::string contentType;
    std::string content;
};

class MapUploadTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        assets = std::make_unique<maptest::Assets>();
        parent = engine::SceneObject::Create("Battle")->transform();
        assets->AddMap(maptest::MapSpec{});
        // Child 0 is read on the next line without a step in between, so the map object has to
        // exist when this call returns.
        HexMap::LoadMapAsync("Demo", parent, nullptr, nullptr, nullptr);
        map = engine::Ref<HexMap>(parent->GetChild(0)->sceneObject()->GetComponent<HexMap>());
        ASSERT_TRUE(map);
    }
    void TearDown() override {
        assets.reset();
        vtest::EngineTest::TearDown();
    }

    // Serves "/ur.php", answering `status` with `reply`.
    void Serve(int status, std::string reply) {
        server.http().Post("/ur.php", [this, status, reply](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++received.posts;
                for (const auto& [name, file] : req.files) {
                    received.fieldNames.push_back(name);
                    received.fileName = file.filename;
                    received.contentType = file.content_type;
                    received.content = file.content;
                }
            }
            res.status = status;
            res.set_content(reply, "text/plain");
        });
        ASSERT_TRUE(server.Start());
        map->url = server.url("/ur.php");
    }
    Received Got() {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::Transform* parent = nullptr;
    engine::Ref<HexMap> map;
    webtest::TestServer server;
    std::mutex mutex;
    Received received;
    vtest::LogCapture log;
};

TEST_F(MapUploadTest, NewMapsPostToTheConfiguredEndpoint) {
    EXPECT_EQ(HexMap::DefaultUrl(), VKTA_MAP_UPLOAD_URL_FOR_TESTS);
    HexMap fresh;
    EXPECT_EQ(fresh.url, HexMap::DefaultUrl());
}

TEST_F(MapUploadTest, PostsOneTextFilePartAndReportsSuccess) {
    Serve(200, "stored m1");
    std::optional<bool> result;
    // The length is explicit because the text holds a NUL: 3 + 1 + 5 = 9 bytes, where a plain C
    // string would end after "map".
    map->Upload("m1", std::string("map\0bytes", 9), [&](bool ok) { result = ok; });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    const Received got = Got();
    EXPECT_EQ(got.posts, 1);
    EXPECT_EQ(got.fieldNames, std::vector<std::string>{"file"});
    EXPECT_EQ(got.fileName, "m1");
    EXPECT_EQ(got.contentType, "text/plain");
    EXPECT_EQ(got.content, std::string("map\0bytes", 9));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "stored m1"));
    EXPECT_FALSE(log.contains("error:"));
}

TEST_F(MapUploadTest, FailedPostsLogTheErrorAndReportFalse) {
    struct Case {
        const char* what;
        bool serve;
    };
    for (const Case c : {Case{"server error", true}, Case{"refused connection", false}}) {
        SCOPED_TRACE(c.what);
        // Each round counts its own errors, so lines from the round before must go.
        log.clear();
        if (c.serve) {
            Serve(500, "disk full");
        } else {
            // A port that was just free: nothing listens there now.
            webtest::TestServer gone;
            ASSERT_TRUE(gone.Start());
            // The server of the first round is still running; it is this url that makes the second
            // post fail.
            map->url = gone.url("/ur.php");
            gone.Stop();
        }
        std::optional<bool> result;
        map->Upload("m1", "x", [&](bool ok) { result = ok; });
        ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        const auto errors = log.texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test; the next
        // check wants some text after the prefix.
        EXPECT_EQ(errors[0].rfind("error:", 0), 0u);
        EXPECT_GT(errors[0].size(), std::string("error:").size());
        if (c.serve) {
            EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "disk full"));
        }
    }
}

TEST_F(MapUploadTest, WithoutACallbackThePostAndTheLogsStillHappen) {
    Serve(200, "stored without callback");
    map->Upload("m2", "x", nullptr);
    ASSERT_TRUE(StepUntil([&] { return log.contains("stored without callback"); }));
    EXPECT_EQ(Got().posts, 1);
}

TEST_F(MapUploadTest, TheCallbackIsReleasedOnceCalled) {
    Serve(200, "ok");
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    bool called = false;
    // The closure holds its own copy of token, so after the reset `watch` expires only when the
    // upload lets go of the callback.
    map->Upload("m1", "x", [&called, token](bool) { called = true; });
    token.reset();
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_TRUE(watch.expired());
    // The map still lives, so its destruction is not what released the callback.
    EXPECT_TRUE(map);
}

TEST_F(MapUploadTest, SeveralUploadsRunAtOnceEachWithItsOwnCallback) {
    Serve(200, "ok");
    std::vector<std::string> results;
    map->Upload("a", "1", [&](bool ok) { results.push_back(std::string("a ") + (ok ? "true" : "false")); });
    map->Upload("b", "2", [&](bool ok) { results.push_back(std::string("b ") + (ok ? "true" : "false")); });
    ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"a true", "b true"}));
    EXPECT_EQ(Got().posts, 2);
}

TEST_F(MapUploadTest, ADestroyedMapNeverCallsBackAndReleasesTheCallback) {
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> arrived{false};
    server.http().Post("/ur.php", [&](const httplib::Request&, httplib::Response& res) {
        arrived = true;
        std::unique_lock<std::mutex> lock(gate);
        // The predicate covers a gate opened before the wait and spurious wake-ups; the ten-second
        // limit keeps a test that fails early from blocking the handler for good.
        opened.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    map->url = server.url("/ur.php");

    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    bool called = false;
    map->Upload("m1", "x", [&called, token](bool) { called = true; });
    token.reset();
    ASSERT_TRUE(StepUntil([&] { return arrived.load(); }));

    engine::Engine::Destroy(map->sceneObject());
    Step();
    EXPECT_FALSE(map);
    // Checked before the gate opens, so the callback must be released with the map and not when
    // the reply comes in.
    EXPECT_TRUE(watch.expired());
    {
        std::lock_guard<std::mutex> lock(gate);
        open = true;
    }
    opened.notify_all();
    Steps(5);
    EXPECT_FALSE(called);
    // The handler refers to locals of this test, so the server stops before they go out of scope.
    server.Stop();
}

TEST_F(MapUploadTest, AFileNameCannotBreakOutOfItsPart) {
    Serve(200, "ok");
    std::optional<bool> result;
    // Put unescaped into the part's header, this would end the file name after a, add a second
    // name and a text/html type, and push b into the content.
    const std::string name = "a\"; name=\"evil\"\r\nContent-Type: text/html\r\n\r\nb";
    map->Upload(name, "body", [&](bool ok) { result = ok; });
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    const Received got = Got();
    EXPECT_EQ(got.fieldNames, std::vector<std::string>{"file"});
    EXPECT_EQ(got.contentType, "text/plain");
    EXPECT_EQ(got.content, "body");
    EXPECT_EQ(got.fileName.find_first_of("\"\r\n"), std::string::npos) << got.fileName;
}

} // namespace
