// The download-job base: the fields it derives from the address, the base step that makes the
// target folder, and a concrete job built on it that fetches from a loopback HTTP server in a task
// on UICoroutine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "../engine/web_server.h"
#include "common/DownloadItem.h"
#include "common/UICoroutine.h"
#include "engine/core/Task.h"
#include "engine/web/FileDownloader.h"
#include "support/TestSupport.h"

namespace {

// Shows the protected fields and leaves the transfer to a derived job.
class PlainItem : public Ostrel::DownloadItem {
public:
    using DownloadItem::DownloadItem;
    float GetProcess() override { return 0.0f; }
    std::int64_t GetCurrentLength() override { return m_currentLength; }
    std::int64_t GetLength() override { return m_fileLength; }
    void Destroy() override {}

    const std::string& name() const { return m_fileNameWithoutExt; }
    const std::string& ext() const { return m_fileExt; }
    const std::string& file() const { return m_saveFilePath; }
};

// A job as a game would write one: the base step, then a FileDownloader whose progress (from its
// thread) is read through atomics, the completion awaited in a task on UICoroutine.
class FileJob : public PlainItem {
public:
    using PlainItem::PlainItem;
    ~FileJob() override { Destroy(); }

    void StartDownload(Callback callback) override {
        DownloadItem::StartDownload(callback);
        m_isStartDownload = true;
        Ostrel::UICoroutine::instance()->StartTask(Run(std::move(callback)));
    }
    float GetProcess() override {
        const auto total = total_.load();
        return total > 0 ? static_cast<float>(received_.load()) / static_cast<float>(total) : 0.0f;
    }
    std::int64_t GetCurrentLength() override { return received_.load(); }
    std::int64_t GetLength() override { return total_.load(); }
    void Destroy() override {
        downloader_.Cancel();
        downloader_.Wait();
    }
    bool ok() const { return ok_.load(); }

private:
    engine::Task Run(Callback callback) {
        const bool started = downloader_.Start(
            m_srcUrl, m_saveFilePath,
            [this](std::int64_t received, std::int64_t total) {
                received_ = received;
                total_ = total;
            },
            [this](bool ok, const std::string&) {
                ok_ = ok;
                done_ = true;
            });
        if (started) {
            co_await engine::WaitUntil([this] { return done_.load(); });
        }
        m_isStartDownload = false;
        callback();
    }

    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> total_{0};
    std::atomic<bool> ok_{false};
    std::atomic<bool> done_{false};
    engine::web::FileDownloader downloader_; // last: its thread stops before the fields above go
};

class DownloadItemTest : public vtest::EngineTest {};

} // namespace

TEST_F(DownloadItemTest, FieldsComeFromTheAddress) {
    const struct {
        const char* url;
        const char* name;
        const char* ext;
    } cases[] = {
        {"http://h/a/b/data.bin", "data", ".bin"},
        {"http://h/a/pack.tar.gz?v=2#top", "pack.tar", ".gz"}, // query and fragment are not the name
        {"http://h/a/noext", "noext", ""},
        {"http://h/a/trailing.", "trailing", ""},
        {"http://h/a/", "", ""},
        {"http://h/a/..%2Fx.zip", "..%2Fx", ".zip"}, // no separator survives
    };
    for (const auto& c : cases) {
        PlainItem item(c.url, "/save/here");
        EXPECT_EQ(item.name(), c.name) << c.url;
        EXPECT_EQ(item.ext(), c.ext) << c.url;
        EXPECT_EQ(item.file(), std::string("/save/here/") + c.name + c.ext) << c.url;
        EXPECT_FALSE(item.isStartDownload());
    }
}

TEST_F(DownloadItemTest, BaseStepMakesTheFolderOnlyWithAddressAndFolder) {
    const std::string folder = temp().file("a/b");
    PlainItem(std::string(), folder).StartDownload([] {});
    EXPECT_FALSE(std::filesystem::exists(folder));
    PlainItem("http://h/x.bin", "").StartDownload([] {});
    PlainItem("http://h/x.bin", folder).StartDownload([] {});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    PlainItem("http://h/x.bin", folder).StartDownload([] {}); // already there: nothing to do
}

TEST_F(DownloadItemTest, JobFetchesFromLoopbackServerThreaded) {
    std::string body(100000, '\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 31 % 251);
    }
    webtest::TestServer server;
    server.http().Get("/files/data.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());

    const std::string folder = temp().file("downloads/new");
    int calls = 0;
    {
        FileJob job(server.url("/files/data.bin?v=3"), folder);
        job.StartDownload([&] { ++calls; });
        EXPECT_TRUE(job.isStartDownload());
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(job.ok());
        EXPECT_FALSE(job.isStartDownload());
        EXPECT_EQ(job.GetLength(), static_cast<std::int64_t>(body.size()));
        EXPECT_EQ(job.GetCurrentLength(), job.GetLength());
        EXPECT_FLOAT_EQ(job.GetProcess(), 1.0f);
        EXPECT_EQ(job.file(), folder + "/data.bin");
        EXPECT_EQ(vtest::ReadFile(job.file()), body);
    }
    server.Stop();
}
