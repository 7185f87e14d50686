// The update check against an in-process update server: the decision table, the comparison, the
// verified download with its failures, hostile index rows and the version helpers.
#include <any>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/DownloadWorker.h"
#include "content/ResourceUnpacker.h"
#include "content/ScriptFileMap.h"
#include "content/UpdateChecker.h"
#include "content_update_fixture.h"

using Brimwork::DownloadList;
using Brimwork::DownloadWorker;
using Brimwork::IStartupDialogs;
using Brimwork::UpdateChecker;
using ctest::UpdateServer;

namespace fs = std::filesystem;

namespace {

// tm_year counts from 1900 and tm_mon from 0, so these fields mean 26 December 2026, 15:07:09. The
// afternoon hour makes the twelve-hour form in the stamp visible.
std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 26;
    t.tm_hour = 15;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}
// What UpdateChecker::Stamp gives for FixedTime: year 2026, minutes 07, day 26, twelve-hour hour
// 03, minutes 07, seconds 09. The minutes appear twice and tm_mon does not appear, so a change to
// the month in FixedTime leaves this string as it is.
constexpr const char* kStamp = "20260726030709";

class UpdateTest : public ctest::PipelineTest {
protected:
    void SetUp() override {
        ctest::PipelineTest::SetUp();
        // The local content is version h1, as an unpack leaves it; the server offers h2.
        MakePackage("one", "h1");
        fs::copy(packageRoot, dataPath, fs::copy_options::recursive);
        // After an unpack "pack" equals the package's "check". Tests that look at "pack" later
        // rely on this starting state.
        fs::copy_file(dataPath + "check", dataPath + "pack");
        MakePackage("two", "h2", "--server '" + temp().file("srv") + "'", temp().file("pkg-two"));
        server = std::make_unique<UpdateServer>(temp().file("srv"));
        ASSERT_TRUE(server->Start());
        Brimwork::AppConst::SetAndroidABUrl(server->base());

        // The sink stands for the facade: it sees each report after the completion callback.
        worker = std::make_unique<DownloadWorker>([this](const std::string& name, const std::any& param) {
            // The pointer form of any_cast gives null for another type instead of throwing, so a
            // report with an unexpected payload turns into "(no path)" and fails the comparison of
            // paths in the test body.
            if (name == "UpdateDownload") {
                const std::string* path = std::any_cast<std::string>(&param);
                std::lock_guard lock(messagesMutex);
                downloadReports.push_back(path ? *path : std::string("(no path)"));
            }
        });
        engine::web::FileDownloader::Options options;
        options.lowSpeedSeconds = 2;
        worker->SetOptions(options);
        worker->Start();
        checker = std::make_unique<UpdateChecker>(Host());
        // With a fixed clock the "?v=" part of each request is known in advance, so tests can
        // compare whole request strings with kStamp.
        checker->localTime = FixedTime;
        checker->requestTimeoutMs = 5000;
        checker->onResourceInited = [this] { ++inited; };
        // The completion callback holds its own reference to the list and not the checker. A
        // report that arrives after TearDown has destroyed the checker still finds a live list.
        std::shared_ptr<DownloadList> list = checker->downloads;
        // Hands the download to the worker thread. The event carries three values in a fixed
        // order: the address, the final file and the staging path where the bytes are collected
        // first.
        checker->beginDownload = [this, list](const std::string& url, const std::string& file,
                                            const std::string& staging) {
            worker->AddEvent({"UpdateDownload", {std::any(url), std::any(file), std::any(staging)}},
                             [list](const std::string& name, const std::any& param) {
                                 list->OnThreadCompleted(name, param);
                             });
        };
    }
    // The checker goes first so that it queues no more downloads, then the worker that may still
    // be talking to the server, then the server. The worker's sink uses downloadReports and
    // messagesMutex, so the worker has to be gone before the fixture's fields are.
    void TearDown() override {
        checker.reset();
        worker.reset();
        server.reset();
        ctest::PipelineTest::TearDown();
    }

    // Also ends, and returns true, once the start-up went on without a dialog. A true result
    // therefore doesn't prove that a dialog was shown; callers check dialogs.shown or inited
    // afterwards. A leftover inited from an earlier round ends the wait at once, so it must be
    // reset first.
    bool WaitForDialog(size_t count = 1) {
        return StepUntil([&] { return dialogs.shown.size() >= count || inited > 0; });
    }
    bool WaitForInited() {
        return StepUntil([&] { return inited > 0; });
    }
    std::string ServerFile(const std::string& relative) {
        return vtest::ReadFile(temp().file("srv/" + relative));
    }
    // Rows of the server's index whose file differs from the local content.
    std::vector<Ostrel::ResTable> ChangedRows() {
        std::vector<Ostrel::ResTable> out;
        for (const auto& row : ctest::ReadRows(temp().file("srv/1.60/h2/index"))) {
            if (Brimwork::FileDigest::Md5File(dataPath + row.UnpackUrl) != row.Md5) {
                out.push_back(row);
            }
        }
        return out;
    }

    std::unique_ptr<UpdateServer> server;
    std::vector<std::string> downloadReports; // bodies of "UpdateDownload", under messagesMutex
    std::unique_ptr<DownloadWorker> worker;
    std::unique_ptr<UpdateChecker> checker;
    // Counts the calls of onResourceInited instead of holding a flag, so a start-up that is
    // released twice shows as 2 where a test expects 1.
    int inited = 0;
};

TEST_F(UpdateTest, ThreadedCheckDecisions) {
    // One row of the decision table: the server's reply and the local version files going in, the
    // last message and the two effects coming out. A row with started = false rests at the
    // download dialog, which is left unanswered.
    struct Case {
        const char* what;
        const char* reply; // nullptr: the version request fails (404)
        bool localCheck;
        bool localIndex;
        const char* outcome; // last status message
        bool indexRequested;
        bool started;
    };
    // The local version is h1 with 1.0.0 unless a row says otherwise. An equal hash id needs the
    // local index as well to count as up to date. A different hash id leads to a comparison when
    // the version is equal or higher: h2 with 1.0.0 is compared, h9 with 0.9.9 is not. A failed or
    // unusable reply keeps the local content, but without a local "check" the index is still asked
    // for.
    const Case cases[] = {
        {"same hash id", "h1\n1.0.0\n", true, true, "无需更新", false, true},
        {"same hash id, no local index", "h1\n1.0.0\n", true, false, "正在比对文件:5/5", true, false},
        {"lower server version", "h9\n0.9.9\n", true, true, "无需更新", false, true},
        {"lower minor", "h9\n1.0.0\n", true, true, "无需更新", false, true}, // local 1.1.0 below
        {"request fails", nullptr, true, true, "无需更新", false, true},
        {"hostile hash id", "../h9\n2.0.0\n", true, true, "无需更新", false, true},
        {"empty reply", "", true, true, "无需更新", false, true},
        {"version line without a dot", "h9\n2\n", true, true, "无需更新", false, true},
        {"newer content", "h2\n1.0.0\n", true, true, "正在比对文件:5/5", true, false},
        {"request fails, no local check", nullptr, false, true, "更新失败", true, true},
    };
    const std::string check = vtest::ReadFile(dataPath + "check");
    const std::string index = vtest::ReadFile(dataPath + "index");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dataPath + "check");
        fs::remove(dataPath + "index");
        if (c.localCheck) {
            // With 1.1.0 here and 1.0.0 in the reply, the first parts are equal and the second
            // decides: 0 is below 1, so the differing hash id h9 is ignored.
            vtest::WriteFile(dataPath + "check",
                             std::string(c.what) == "lower minor" ? "h1\n1.1.0\n" : check);
        }
        if (c.localIndex) {
            vtest::WriteFile(dataPath + "index", index);
        }
        server->ClearFaults();
        server->ClearRequests();
        // Serves the local index as that of version h1, which the row with the same hash id and no
        // local index needs for its comparison. All five files match it, yet the row still ends at
        // the dialog.
        server->SetFault("1.60/h1/index", UpdateServer::Fault::Body, index);
        if (c.reply) {
            server->SetFault("check", UpdateServer::Fault::Body, c.reply);
        } else {
            server->SetFault("check", UpdateServer::Fault::NotFound);
        }
        messages.clear();
        // Dialogs and inited are reset together because WaitForDialog looks at both; a leftover of
        // either would end the wait before the new check has done anything.
        dialogs.shown.clear();
        inited = 0;
        checker->OnUpdateResource();
        ASSERT_TRUE(WaitForDialog());
        ASSERT_FALSE(MessageTexts().empty());
        EXPECT_EQ(MessageTexts().front(), "正在检查更新");
        EXPECT_EQ(MessageTexts().back(), c.outcome);
        // Index and content files lie under "1.60/", while the version request goes to "check", so
        // this count tells a comparison from a mere version request.
        EXPECT_EQ(server->CountRequests("1.60/") > 0, c.indexRequested);
        EXPECT_EQ(inited, c.started ? 1 : 0);
        EXPECT_EQ(server->requests().front(), std::string("check?v=") + kStamp);
        // A failed request never becomes the version file.
        EXPECT_EQ(fs::exists(dataPath + "check"), c.localCheck);
        // "pack" survives each row, even the one that ends in a failed update. Losing it would
        // make the next start unpack again.
        EXPECT_EQ(fs::exists(dataPath + "pack"), true);
    }
}

// Runs the real hand-over from unpacker to checker. Until the download is complete no "check" may
// appear, since it would claim a version that the files don't have yet.
TEST_F(UpdateTest, ThreadedWithoutALocalCheckTheContentIsComparedAndTheVersionRecordedLast) {
    // An unpack of a package that carries no "check" leaves the data folder without version files.
    fs::remove(packageRoot + "/check");
    fs::remove_all(dataPath);
    Brimwork::ResourceUnpacker unpacker(Host());
    unpacker.realClock = [] { return 0.0; };
    // The same link as in the start-up: the unpacker calls this when it is done, and the checker
    // takes over from there.
    unpacker.onUpdateCheck = [this] { checker->OnUpdateResource(); };
    unpacker.CheckExtractResource();
    ASSERT_TRUE(WaitForDialog());
    ASSERT_FALSE(fs::exists(dataPath + "check")) << "the server's version is not the local content's";
    // Taken after the unpack and before the confirmation, when the data folder holds the package's
    // files and three of the five differ from the server's.
    const std::vector<Ostrel::ResTable> changed = ChangedRows();
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(MessageTexts().back(), "正在比对文件:5/5");
    dialogs.ConfirmLast();
    ASSERT_TRUE(WaitForInited());
    for (const auto& row : changed) {
        EXPECT_EQ(server->CountRequests("1.60/h2/" + row.UnpackUrl + "?v="), 1u) << row.UnpackUrl;
    }
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), ServerFile("check"));
    EXPECT_EQ(vtest::ReadFile(dataPath + "index"), ServerFile("1.60/h2/index"));
    EXPECT_FALSE(fs::exists(dataPath + "pack")) << "the next start unpacks again";
}

// The version request succeeds here and names h2; it is the index that fails. The known server
// version must not be written down, because nothing was compared with it.
TEST_F(UpdateTest, ThreadedWithoutALocalCheckAFailedComparisonRecordsNoVersion) {
    struct Case {
        const char* what;
        UpdateServer::Fault fault;
        const char* body;
    };
    const Case cases[] = {
        {"index not found", UpdateServer::Fault::NotFound, ""},
        {"index unreadable", UpdateServer::Fault::Body, "not an index at all, but long enough for a salt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in each round so that their absence at the end shows that the failed comparison
        // created neither.
        fs::remove(dataPath + "check");
        fs::remove(dataPath + "pack");
        server->ClearFaults();
        server->SetFault("1.60/h2/index", c.fault, c.body);
        messages.clear();
        dialogs.shown.clear();
        inited = 0;
        checker->OnUpdateResource();
        ASSERT_TRUE(WaitForInited()) << "the start-up goes on with the local content";
        EXPECT_TRUE(SentMessage("更新失败"));
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_FALSE(fs::exists(dataPath + "check"));
        EXPECT_FALSE(fs::exists(dataPath + "pack"));
    }
}

TEST_F(UpdateTest, ThreadedForcedUpdateStopsTheStartUp) {
    // The reply has four lines: hash id, version, "1" and an address. The two-line replies in the
    // other tests lead to a comparison or a start; this one leads to the store dialog.
    server->SetFault("check", UpdateServer::Fault::Body, "h2\n2.0.0\n1\nhttps://store.invalid/app\n");
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForDialog());
    EXPECT_EQ(MessageTexts().back(), "检查完成");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].download);
    EXPECT_EQ(dialogs.shown[0].text, "检测到新版本 2.0.0 ，请去应用商店下载最新版本");
    dialogs.ConfirmLast();
    // The steps give a wrongly released start-up or an index request time to show before the two
    // counts are checked.
    Steps(10);
    EXPECT_EQ(inited, 0);
    EXPECT_EQ(server->CountRequests("1.60/"), 0u);
    // Confirming did not use up the dialog: its cancel callback still works afterwards and is what
    // quits.
    dialogs.shown[0].cancel();
    EXPECT_EQ(quits, 1);
}

TEST_F(UpdateTest, ThreadedComparisonAndVerifiedDownload) {
    const std::vector<Ostrel::ResTable> changed = ChangedRows();
    ASSERT_EQ(changed.size(), 3u); // Main.lua, Game.lua, config.txt; Same.lua and fixed.bin stay
    vtest::LogCapture log;
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForDialog());
    std::vector<std::string> texts = MessageTexts();
    // The whole sequence is compared, so an added, dropped or reordered message fails. The counter
    // runs over all five rows of the index, not just the three that changed.
    const std::vector<std::string> expected = {"正在检查更新",     "正在下载索引",     "正在比对文件",
                                               "正在比对文件:1/5", "正在比对文件:2/5", "正在比对文件:3/5",
                                               "正在比对文件:4/5", "正在比对文件:5/5"};
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The three files are far smaller than a hundredth of a megabyte; SizeText shows at least
    // 0.01.
    EXPECT_EQ(dialogs.shown[0].text, "更新包大小为 0.01M ，是否更新？");
    EXPECT_TRUE(log.contains("Update URL---->>>" + server->base() + "1.60/h2/index?v=" + kStamp));
    EXPECT_TRUE(log.contains("isExist True isResOK False isExistIndex True"));
    // Nothing changed in the data folder before the user agreed, except the server's index in temp/.
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), "h1\n1.0.0\n");
    EXPECT_TRUE(fs::exists(dataPath + "temp/index"));

    dialogs.ConfirmLast();
    ASSERT_TRUE(WaitForInited());
    texts = MessageTexts();
    // The messages were not cleared, so the index right after the expected ones is the first
    // message sent after the confirmation.
    EXPECT_EQ(texts[expected.size()], "下载更新文件:0.00%");
    EXPECT_EQ(texts.back(), "更新完成");
    // One request for the index plus three for the changed files makes 4. The index is not fetched
    // again after the confirmation; the copy in temp/ serves.
    EXPECT_EQ(server->CountRequests("1.60/h2/"), 1u + changed.size());
    std::vector<std::string> finished;
    for (const auto& row : changed) {
        EXPECT_EQ(server->CountRequests("1.60/h2/" + row.UnpackUrl + "?v=" + kStamp), 1u) << row.UnpackUrl;
        finished.push_back(dataPath + row.UnpackUrl);
    }
    {
        std::lock_guard lock(messagesMutex);
        // Vector equality checks order and number too: one report for each changed file, in the
        // order of the index rows.
        EXPECT_EQ(downloadReports, finished) << "\"UpdateDownload\" names the finished file, not where it was staged";
    }
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), ServerFile("check"));
    EXPECT_EQ(vtest::ReadFile(dataPath + "index"), ServerFile("1.60/h2/index"));
    // "pack" tells which package was unpacked, not which version is installed, so it stays at h1
    // while "check" moves on to h2.
    EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), "h1\n1.0.0\n");
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    // Staged downloads carry names with "download-" in temp/. None may stay behind once each file
    // has reached its final place.
    for (const auto& e : fs::directory_iterator(dataPath + "temp")) {
        EXPECT_EQ(e.path().filename().string().find("download-"), std::string::npos) << e.path();
    }
    // The script map now follows the server's index.
    const Ostrel::ResTable* game = Brimwork::ScriptFileMap::Shared().Find("Logic/Game.lua");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(vtest::ReadFile(dataPath + game->UnpackUrl), "Game = { v = 'two' }\n");

    // The next check finds nothing to do.
    messages.clear();
    // Without this reset WaitForInited would return at once on the count left by the update above.
    inited = 0;
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForInited());
    EXPECT_EQ(MessageTexts().back(), "无需更新");
}

TEST_F(UpdateTest, ThreadedEveryFileUnchangedStillRewritesTheVersion) {
    // The server's files are already here (an earlier download that was killed before "check").
    for (const auto& row : ChangedRows()) {
        vtest::WriteFile(dataPath + row.UnpackUrl, ServerFile("1.60/h2/" + row.UnpackUrl));
    }
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForDialog());
    // The dialog comes up although there is nothing to fetch, and a sum of 0 bytes is also shown
    // as 0.01. The confirmation is what leads to the rewriting of "check" and "index".
    EXPECT_EQ(dialogs.shown.back().text, "更新包大小为 0.01M ，是否更新？");
    dialogs.ConfirmLast();
    ASSERT_TRUE(WaitForInited());
    // The single request is the index; no content file is fetched again, because the digests on
    // disk already match.
    EXPECT_EQ(server->CountRequests("1.60/h2/"), 1u);
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), ServerFile("check"));
    EXPECT_EQ(vtest::ReadFile(dataPath + "index"), ServerFile("1.60/h2/index"));
}

TEST_F(UpdateTest, ThreadedFailedDownloadsAskToRetry) {
    const std::vector<Ostrel::ResTable> changed = ChangedRows();
    ASSERT_GE(changed.size(), 2u);
    // The second changed row fails, not the first, so one file is already finished when the error
    // comes. That lets the retry below show that finished files are kept.
    const std::string second = "1.60/h2/" + changed[1].UnpackUrl;
    struct Case {
        const char* what;
        UpdateServer::Fault fault;
        const char* body;
    };
    const Case cases[] = {
        {"wrong digest", UpdateServer::Fault::Body, "tampered bytes"},
        {"404", UpdateServer::Fault::NotFound, ""},
        {"dropped connection", UpdateServer::Fault::Drop, ""},
        {"no length", UpdateServer::Fault::NoLength, ""},
    };
    const std::string oldCheck = vtest::ReadFile(dataPath + "check");
    const std::string oldIndex = vtest::ReadFile(dataPath + "index");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the old content each time.
        vtest::WriteFile(dataPath + "check", oldCheck);
        vtest::WriteFile(dataPath + "index", oldIndex);
        // The round before has left the server's files here, which would match the index and need
        // no download. Removing them makes the same rows due again, and lets the existence check
        // below show that a failed download put nothing in place.
        for (const auto& row : changed) {
            fs::remove(dataPath + row.UnpackUrl);
        }
        server->ClearFaults();
        server->ClearRequests();
        server->SetFault(second, c.fault, c.body);
        dialogs.shown.clear();
        messages.clear();
        inited = 0;
        checker->OnUpdateResource();
        ASSERT_TRUE(WaitForDialog());
        dialogs.ConfirmLast();
        // The first dialog is the question about the download, still in the list; the second is
        // the error.
        ASSERT_TRUE(WaitForDialog(2));
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_FALSE(dialogs.shown[1].download);
        EXPECT_EQ(dialogs.shown[1].text, "更新失败");
        EXPECT_EQ(dialogs.shown[1].buttons, IStartupDialogs::Buttons::Two);
        EXPECT_EQ(MessageTexts().back(), "更新失败");
        EXPECT_EQ(inited, 0);
        // The failed file never replaced anything; nothing vouches for the new version.
        EXPECT_FALSE(fs::exists(dataPath + changed[1].UnpackUrl));
        EXPECT_EQ(vtest::ReadFile(dataPath + "check"), oldCheck);
        EXPECT_EQ(vtest::ReadFile(dataPath + "index"), oldIndex);
        // The download must count as ended while the error dialog is open, even though the batch
        // did not complete.
        EXPECT_FALSE(checker->downloading());

        // Confirm retries the rows not yet downloaded.
        server->ClearFaults();
        server->ClearRequests();
        dialogs.ConfirmLast();
        ASSERT_TRUE(WaitForInited());
        EXPECT_EQ(server->CountRequests("1.60/h2/" + changed[0].UnpackUrl), 0u);
        // With three changed rows this is 2: the failed row and the one after it. Neither the
        // index nor the first file is asked for again.
        EXPECT_EQ(server->CountRequests("1.60/h2/"), changed.size() - 1);
        EXPECT_EQ(vtest::ReadFile(dataPath + "check"), ServerFile("check"));
        EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
        EXPECT_EQ(MessageTexts().back(), "更新完成");
    }
}

TEST_F(UpdateTest, ThreadedHostileUnpackUrlRowsAreRefused) {
    auto rows = ctest::ReadRows(temp().file("srv/1.60/h2/index"));
    // One row for each way out of the data folder: a leading "..", an absolute path, a backslash,
    // a drive letter, and a ".." that first goes down into a folder and then climbs above the
    // root.
    const std::vector<std::string> hostile = {"../outside.txt", "/tmp/vkta-abs.txt", "a\\b.txt", "c:x.txt",
                                              "script/../../outside2.txt"};
    for (const std::string& url : hostile) {
        Ostrel::ResTable r;
        r.Name = "evil";
        r.Url = "evil/" + url;
        r.UnpackUrl = url;
        r.Md5 = "d41d8cd98f00b204e9800998ecf8427e";
        r.Size = 0;
        rows.push_back(r);
    }
    // The rows are appended to the server's own index, so the checker meets them after valid rows
    // and has to refuse them one by one.
    ctest::WriteIndex(temp().file("srv/1.60/h2/index"), rows);
    vtest::LogCapture log;
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForDialog());
    dialogs.ConfirmLast();
    // A refused row counts like a failed download: the error dialog comes up, "check" keeps the
    // old version and the start-up does not go on.
    ASSERT_TRUE(WaitForDialog(2));
    EXPECT_EQ(dialogs.shown.back().text, "更新失败");
    EXPECT_TRUE(log.contains("refused UnpackUrl \"../outside.txt\""));
    EXPECT_FALSE(fs::exists(temp().file("outside.txt")));
    EXPECT_FALSE(fs::exists(temp().file("vkta/outside2.txt")));
    EXPECT_FALSE(fs::exists(temp().file("outside2.txt")));
    EXPECT_FALSE(fs::exists("/tmp/vkta-abs.txt"));
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), "h1\n1.0.0\n");
    EXPECT_EQ(inited, 0);
    for (const std::string& r : server->requests()) {
        // Url holds the same ".." as UnpackUrl, so a request for such a row would show here. The
        // refusal comes before anything is asked of the server.
        EXPECT_EQ(r.find(".."), std::string::npos) << r;
    }
}

// After the download the checker asks for "check" once more and records the version only if it
// still names the content just compared. The start-up goes on either way; the old "check" makes
// the next start compare again.
TEST_F(UpdateTest, ThreadedContentVersionChangingDuringTheDownloadRewritesNothing) {
    const std::string oldIndex = vtest::ReadFile(dataPath + "index");
    checker->OnUpdateResource();
    ASSERT_TRUE(WaitForDialog());
    // Set while the dialog is open: the first version request was already answered with h2, so
    // just the second one, after the download, sees h3.
    server->SetFault("check", UpdateServer::Fault::Body, "h3\n1.0.0\n");
    dialogs.ConfirmLast();
    ASSERT_TRUE(WaitForInited());
    EXPECT_EQ(MessageTexts().back(), "更新完成");
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), "h1\n1.0.0\n");
    EXPECT_EQ(vtest::ReadFile(dataPath + "index"), oldIndex);

    // A failed second request rewrites nothing either.
    inited = 0;
    server->SetFault("check", UpdateServer::Fault::Body, "h2\n1.0.0\n");
    checker->OnUpdateResource();
    // The dialog of the first round is still in the list, hence two. It comes although the files
    // are already here, because "check" still says h1.
    ASSERT_TRUE(WaitForDialog(2));
    server->SetFault("check", UpdateServer::Fault::NotFound);
    dialogs.ConfirmLast();
    ASSERT_TRUE(WaitForInited());
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), "h1\n1.0.0\n");
}

TEST_F(UpdateTest, ThreadedIndexFailuresStartWithTheLocalContent) {
    struct Case {
        const char* what;
        UpdateServer::Fault fault;
        const char* body;
        bool localIndexReadable;
        const char* outcome;
    };
    const Case cases[] = {
        {"index 404", UpdateServer::Fault::NotFound, "", true, "更新失败"},
        {"index not a database", UpdateServer::Fault::Body, "garbage", true, "更新失败"},
        {"index 404, local index damaged", UpdateServer::Fault::NotFound, "", false,
         "请重启应用程序进行修复"},
    };
    const std::string index = vtest::ReadFile(dataPath + "index");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::WriteFile(dataPath + "index", c.localIndexReadable ? index : "damaged");
        // Written anew for each row, since the row with the damaged local index ends with this
        // file removed.
        vtest::WriteFile(dataPath + "pack", "h1\n1.0.0\n");
        server->ClearFaults();
        server->SetFault("1.60/h2/index", c.fault, c.body);
        messages.clear();
        inited = 0;
        vtest::LogCapture log;
        checker->OnUpdateResource();
        // Waits for the message because the outcomes differ: the last row reaches neither a dialog
        // nor onResourceInited, so the other wait helpers would not end on it.
        StepUntil([&] { return SentMessage(c.outcome); });
        // A few more steps let onResourceInited follow the message, and would also reveal a start
        // that must not happen with a damaged index.
        Steps(3);
        EXPECT_EQ(MessageTexts().back(), c.outcome);
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "更新错误: "));
        EXPECT_EQ(inited, c.localIndexReadable ? 1 : 0);
        EXPECT_TRUE(dialogs.shown.empty());
        // A damaged index is removed with "pack", so the next start unpacks again.
        EXPECT_EQ(fs::exists(dataPath + "pack"), c.localIndexReadable);
    }
}

TEST(UpdateHelpers, VersionsStampsAndSizes) {
    struct V {
        const char* text;
        std::array<int, 3> parts;
    };
    // Missing parts and parts that are not numbers become 0 without affecting their neighbours:
    // "a.5.x" gives 0, 5, 0. A fourth part is ignored, blanks and signs are accepted, and a part
    // too large for an int, such as 99999999999, becomes 0.
    const V versions[] = {
        {"1.2.3", {1, 2, 3}}, {"1.60", {1, 60, 0}},    {"2", {2, 0, 0}},
        {"", {0, 0, 0}},      {"a.5.x", {0, 5, 0}},    {"1.2.3.4", {1, 2, 3}},
        {" 7 .8", {7, 8, 0}}, {"-1.+2.3", {-1, 2, 3}}, {"99999999999.1", {0, 1, 0}},
    };
    for (const V& v : versions) {
        EXPECT_EQ(UpdateChecker::GetVersion(v.text), v.parts) << v.text;
    }
    // The first differing part decides: 2 is below 3, so the 9 after it does not matter. Equal
    // versions are not lower.
    EXPECT_TRUE(UpdateChecker::IsLower({1, 2, 9}, {1, 3, 0}));
    EXPECT_FALSE(UpdateChecker::IsLower({1, 3, 0}, {1, 3, 0}));
    EXPECT_FALSE(UpdateChecker::IsLower({2, 0, 0}, {1, 9, 9}));
    EXPECT_TRUE(UpdateChecker::IsLower({1, 3, 0}, {1, 3, 1}));
    EXPECT_EQ(UpdateChecker::GetMainVersion("1.2.3"), "1.2");
    EXPECT_EQ(UpdateChecker::GetFixVersion("1.2.3"), "3");

    EXPECT_EQ(UpdateChecker::Stamp(FixedTime()), kStamp);
    std::tm midnight = FixedTime();
    midnight.tm_hour = 0;
    midnight.tm_min = 41;
    // Hour 0 is written as 12, and the minutes 41 fill the two digits after the year as well: 2026
    // 41 26 12 41 09.
    EXPECT_EQ(UpdateChecker::Stamp(midnight), "20264126124109");
    std::tm noon = midnight;
    noon.tm_hour = 12;
    // Positions 8 and 9 hold the hour. Noon and midnight both give 12, so stamps twelve hours
    // apart on one day are equal.
    EXPECT_EQ(UpdateChecker::Stamp(noon).substr(8, 2), "12");

    // 3670016 / 1048576 = 3.5, shown with two decimals. There is no larger unit, so 1024 megabytes
    // stay "1024.00".
    EXPECT_EQ(UpdateChecker::SizeText(3670016), "3.50");
    // 1000 bytes are about 0.00095 megabytes, which would round to 0.00; the result is raised to
    // 0.01.
    EXPECT_EQ(UpdateChecker::SizeText(1000), "0.01");
    EXPECT_EQ(UpdateChecker::SizeText(0), "0.01");
    EXPECT_EQ(UpdateChecker::SizeText(1048576LL * 1024), "1024.00");
    EXPECT_EQ(UpdateChecker::SizeText(15728), "0.01");
    EXPECT_EQ(UpdateChecker::SizeText(15729), "0.02"); // 0.015000...3 rounds up

    // The arguments are bytes done, bytes in total and seconds: 1048576 / 1024 = 1024 kb in 2
    // seconds gives 512.00.
    EXPECT_EQ(DownloadWorker::ProgressText(1048576, 2097152, 2.0), "1.00 MB / 2.00 MB (512.00 kb/s)");
    // Zero seconds give a speed of 0.00 instead of a division by zero.
    EXPECT_EQ(DownloadWorker::ProgressText(5120, 0, 0.0), "0.00 MB / 0.00 MB (0.00 kb/s)");
    // A total of -1 is shown as 0.00, not as a negative size. The speed is still worked out: 5 kb
    // in half a second gives 10.00.
    EXPECT_EQ(DownloadWorker::ProgressText(5120, -1, 0.5), "0.00 MB / 0.00 MB (10.00 kb/s)");
}

} // namespace
