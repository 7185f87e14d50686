// A kill at every write of the start-up (unpack and update), then a restart: the data folder must
// never hold a "check" or "pack" that vouches for missing files, and the restart must end with the
// server's content, complete.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "content/AtomicFile.h"
#include "content/DownloadWorker.h"
#include "content/ResourceUnpacker.h"
#include "content/UpdateChecker.h"
#include "content_update_fixture.h"

using Brimwork::AtomicFile;
using Brimwork::DownloadList;
using Brimwork::DownloadWorker;
using Brimwork::ResourceUnpacker;
using Brimwork::UpdateChecker;

namespace fs = std::filesystem;

namespace {

// Answers the download dialog with confirm and leaves every error dialog open, as a user who is
// interrupted would.
class ConfirmDownloads : public ctest::RecordingDialogs {
public:
    void ShowDownloadConfirm(const std::string& text, std::function<void()> onConfirm,
                             std::function<void()> onCancel) override {
        ctest::RecordingDialogs::ShowDownloadConfirm(text, onConfirm, onCancel);
        onConfirm();
    }
};

class KillTest : public ctest::PipelineTest {
protected:
    void SetUp() override {
        ctest::PipelineTest::SetUp();
        MakePackage("one", "h1");
        MakePackage("two", "h2", "--server '" + temp().file("srv") + "'", temp().file("pkg-two"));
        server = std::make_unique<ctest::UpdateServer>(temp().file("srv"));
        ASSERT_TRUE(server->Start());
        Brimwork::AppConst::SetAndroidABUrl(server->base());
    }
    void TearDown() override {
        AtomicFile::SetFaultHook(nullptr);
        server.reset();
        ctest::PipelineTest::TearDown();
    }

    // One start of the pipeline until it rests; true when it reached the scripts.
    bool RunOnce() {
        ConfirmDownloads confirm;
        Brimwork::StartupHost host = Host();
        host.dialogs = &confirm;
        DownloadWorker worker(nullptr);
        worker.Start();
        UpdateChecker checker(host);
        bool inited = false;
        checker.onResourceInited = [&] { inited = true; };
        checker.requestTimeoutMs = 5000;
        std::shared_ptr<DownloadList> list = checker.downloads;
        checker.beginDownload = [&worker, list](const std::string& url, const std::string& file,
                                            const std::string& staging) {
            worker.AddEvent(
                {"UpdateDownload", {std::any(url), std::any(file), std::any(staging)}},
                [list](const std::string& n, const std::any& p) { list->OnThreadCompleted(n, p); });
        };
        ResourceUnpacker unpacker(host);
        unpacker.realClock = [] { return 0.0; };
        unpacker.onUpdateCheck = [&] { checker.OnUpdateResource(); };
        unpacker.CheckExtractResource();
        StepUntil([&] { return inited || (!unpacker.busy() && !checker.busy()); }, std::chrono::seconds(20));
        return inited;
    }

    // What must hold however the start was cut short.
    void ExpectNothingVouchesForMissingFiles(const std::string& when) {
        SCOPED_TRACE(when);
        if (fs::exists(dataPath + "pack")) {
            EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), vtest::ReadFile(packageRoot + "/check"));
            // Every file of the package is there (some may already hold newer content).
            for (const auto& row : ctest::ReadRows(packageRoot + "/index")) {
                EXPECT_TRUE(fs::exists(dataPath + row.UnpackUrl)) << row.UnpackUrl;
            }
        }
        if (fs::exists(dataPath + "check")) {
            ASSERT_TRUE(fs::exists(dataPath + "index"));
            const auto check = Brimwork::VersionFile::Load(dataPath + "check");
            ASSERT_TRUE(check);
            if (check->HashId() == "h2") {
                EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
            } else {
                for (const auto& row : ctest::ReadRows(dataPath + "index")) {
                    EXPECT_TRUE(fs::exists(dataPath + row.UnpackUrl)) << row.UnpackUrl;
                }
            }
        }
    }

    std::unique_ptr<ctest::UpdateServer> server;
};

TEST_F(KillTest, ThreadedKillAtEveryWritePointThenRestart) {
    // A clean run counts the writes.
    std::atomic<int> writes{0};
    AtomicFile::SetFaultHook([&](const std::string&) {
        ++writes;
        return false;
    });
    ASSERT_TRUE(RunOnce());
    const int total = writes.load();
    ASSERT_GE(total, 12); // index, 5 files, check, pack; temp index, 3 downloads, index, check
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), vtest::ReadFile(temp().file("srv/check")));

    for (int kill = 0; kill < total; ++kill) {
        SCOPED_TRACE("killed before write " + std::to_string(kill + 1) + " of " + std::to_string(total));
        fs::remove_all(dataPath);
        // From the kill on, nothing reaches the disk any more.
        writes = 0;
        AtomicFile::SetFaultHook([&, kill](const std::string&) { return writes++ >= kill; });
        RunOnce();
        AtomicFile::SetFaultHook(nullptr);
        ExpectNothingVouchesForMissingFiles("after the kill");

        ASSERT_TRUE(RunOnce());
        ExpectNothingVouchesForMissingFiles("after the restart");
        EXPECT_EQ(vtest::ReadFile(dataPath + "check"), vtest::ReadFile(temp().file("srv/check")));
        EXPECT_EQ(vtest::ReadFile(dataPath + "index"), vtest::ReadFile(temp().file("srv/1.60/h2/index")));
        EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), vtest::ReadFile(packageRoot + "/check"));
        EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    }
}

} // namespace
