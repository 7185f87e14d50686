// Unpacking the package's content into the data folder: the start-up decision, the copy with its
// messages and step reports, the zip-read Android branch, write errors and retries, and refused rows.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/AtomicFile.h"
#include "content/ResourceUnpacker.h"
#include "content/SafePath.h"
#include "content/StartupStop.h"
#include "content_update_fixture.h"
#include "engine/web/PackageReader.h"

using Brimwork::AtomicFile;
using Brimwork::IStartupDialogs;
using Brimwork::ResourceUnpacker;
using Brimwork::ScriptFileMap;
using Brimwork::VersionFile;

namespace fs = std::filesystem;

namespace {

// The full-unpack test appends a percentage such as "20.00%" to this prefix and compares the whole
// message, so it has to match the unpacker's own text byte for byte.
constexpr const char* kUnpacking = "正在解包文件(此过程不消耗流量):";

// Each test prepares a package and a data folder, starts an unpacker from Make() and steps frames.
// The run then shows itself in one of two ways: updateChecks goes up because start-up moved on, or
// the recorded dialogs hold an error.
class UnpackTest : public ctest::PipelineTest {
protected:
    // The unpacker goes first because its host points at the fixture's dialogs and runner and its
    // callbacks capture the fixture. The package archives are closed next, and the engine is taken
    // down last.
    void TearDown() override {
        unpacker.reset();
        engine::web::PackageReader::CloseArchives();
        ctest::PipelineTest::TearDown();
    }

    // Replaces the unpacker of an earlier run, so a second call in one test stands for the next
    // start of the program. The data folder, the recorded messages and updateChecks carry over; a
    // test that looks at them again resets them itself.
    ResourceUnpacker& Make() {
        unpacker = std::make_unique<ResourceUnpacker>(Host());
        unpacker->onUpdateCheck = [this] { ++updateChecks; };
        // Never yields a frame on its own: the copy runs within one frame unless a test says so.
        unpacker->realClock = [] { return 0.0; };
        return *unpacker;
    }
    // The condition already holds while updateChecks is above zero, so a test with several runs
    // sets the counter back to 0 before each one; otherwise this would return without waiting for
    // the new run.
    bool RunToUpdateCheck() {
        return StepUntil([this] { return updateChecks > 0; }, std::chrono::seconds(5));
    }
    // Lets the pipeline run until its tasks rest (it may stop on an error and never reach the
    // update check); package reads finish on other threads, so this waits in wall-clock time.
    void Settle() {
        // With no unpacker the condition stays false and the wait runs to its five-second limit.
        // The two steps afterwards give work that needs one more frame a chance to run before the
        // test looks at the results.
        StepUntil([this] { return unpacker && !unpacker->busy(); }, std::chrono::seconds(5));
        Steps(2);
    }

    std::unique_ptr<ResourceUnpacker> unpacker;
    int updateChecks = 0;
};

// The marker file is the witness here: an unpack clears the data folder first, so a surviving
// marker means that the run went straight to the update check.
TEST_F(UnpackTest, DecisionBetweenUnpackingAndTheUpdateCheck) {
    MakePackage("a", "h1");
    struct Case {
        const char* what;
        bool dataFolder;
        bool scriptFolder;
        const char* pack;         // nullptr: no "pack"
        const char* packageCheck; // nullptr: the package has no "check"
        bool unpacks;
    };
    // Identical ids are not enough: "no script folder" has h1 on both sides and still unpacks. Ids
    // are compared with regard to case, and an empty pack counts as a different id. When the
    // package itself offers no id, because its check is missing or empty, an existing data folder
    // is left as it is.
    const Case cases[] = {
        {"no data folder", false, false, nullptr, "h1\n1.0.0\n", true},
        {"no script folder", true, false, "h1\n", "h1\n1.0.0\n", true},
        {"no pack", true, true, nullptr, "h1\n1.0.0\n", true},
        {"same hash id", true, true, "h1\n1.0.0\n", "h1\n1.0.0\n", false},
        {"other hash id", true, true, "h0\n1.0.0\n", "h1\n1.0.0\n", true},
        {"hash ids differ in case", true, true, "H1\n", "h1\n", true},
        {"pack without a first line", true, true, "", "h1\n", true},
        {"package without check", true, true, "h0\n", nullptr, false},
        {"package check without a line", true, true, "h0\n", "", false},
    };
    const std::string packageCheck = vtest::ReadFile(packageRoot + "/check");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from nothing, since an earlier case that unpacked has left a script folder and a
        // pack that would change the decision of the next one.
        fs::remove_all(dataPath);
        if (c.dataFolder) {
            // Writing the marker also brings back the data folder that was just removed.
            vtest::WriteFile(dataPath + "marker", "x");
            if (c.scriptFolder) {
                fs::create_directories(dataPath + "script");
            }
            // Tests the pointer and not the text, so "" creates an empty pack while nullptr
            // creates none; the two are separate cases in the table. The package's check below
            // works the same way.
            if (c.pack) {
                vtest::WriteFile(dataPath + "pack", c.pack);
            }
        }
        fs::remove(packageRoot + "/check");
        if (c.packageCheck) {
            vtest::WriteFile(packageRoot + "/check", c.packageCheck);
        }
        vtest::LogCapture log;
        updateChecks = 0;
        Make().CheckExtractResource();
        ASSERT_TRUE(RunToUpdateCheck());
        EXPECT_EQ(updateChecks, 1);
        // For "no data folder" the marker was not written, so it must be absent. For "same hash
        // id" it must remain, and for "other hash id" it must have gone with the old folder.
        EXPECT_EQ(fs::exists(dataPath + "marker"), !c.unpacks && c.dataFolder);
        EXPECT_EQ(log.contains(">> 开始解包<<"), c.unpacks);
        EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "==GameManager==CheckExtractResource"));
        // Among the rows, "other hash id" alone has this pack text, so the two id lines in the log
        // are checked for that case.
        if (c.unpacks && c.pack && std::string(c.pack) == "h0\n1.0.0\n") {
            EXPECT_TRUE(log.contains("h0:2"));
            EXPECT_TRUE(log.contains("h1:2"));
        }
    }
    vtest::WriteFile(packageRoot + "/check", packageCheck);
}

// Covers an undisturbed run from an empty data folder to the update check, then a second start on
// the result. The order matters most: check and pack may appear after the last row is copied, so
// an interrupted copy is not taken for a complete one.
TEST_F(UnpackTest, FullUnpackReportsAndCommitsVersionFilesLast) {
    MakePackage("a", "h1");
    const auto rows = ctest::ReadRows(packageRoot + "/index");
    // The three scripts and two data files of WriteSource. Five rows make one row worth 20.00%,
    // which the first progress message below relies on.
    ASSERT_EQ(rows.size(), 5u);
    vtest::LogCapture log;
    std::vector<std::string> order; // what existed when each message went out
    Brimwork::StartupHost host = Host();
    // Keeps the fixture's own send function. The replacement captures this copy by value; calling
    // host.send from inside it would call the replacement itself again.
    auto record = host.send;
    host.send = [&, record](const std::string& name, const std::string& body) {
        record(name, body);
        // Adds " +check" before " +pack", so the later search for "+check +pack" succeeds when
        // both files existed at the moment of the message.
        order.push_back(body + (fs::exists(dataPath + "check") ? " +check" : "") +
                        (fs::exists(dataPath + "pack") ? " +pack" : ""));
    };
    // Built by hand because Make() takes an unaltered Host(). The host is changed before it is
    // handed over, and the callback and clock that Make() would set are repeated here.
    unpacker = std::make_unique<ResourceUnpacker>(host);
    unpacker->onUpdateCheck = [this] { ++updateChecks; };
    unpacker->realClock = [] { return 0.0; };
    unpacker->CheckExtractResource();
    ASSERT_TRUE(RunToUpdateCheck());

    const std::vector<std::string> texts = MessageTexts();
    // One progress message for each row and the closing text: with five rows that is six messages,
    // where index 4 holds 100.00% and index 5 the closing text.
    ASSERT_EQ(texts.size(), rows.size() + 1);
    EXPECT_EQ(texts.front(), std::string(kUnpacking) + "20.00%");
    EXPECT_EQ(texts[rows.size() - 1], std::string(kUnpacking) + "100.00%");
    EXPECT_EQ(texts.back(), "解包完成");
    // Nothing vouches for the copy until it is complete.
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(order[k].find("+check"), std::string::npos) << order[k];
        EXPECT_EQ(order[k].find("+pack"), std::string::npos) << order[k];
    }
    EXPECT_NE(order.back().find("+check +pack"), std::string::npos);
    ASSERT_GE(steps.size(), 2u);
    // The failure tests build on these numbers: they count 3004 to see how often a copy was
    // started, and expect no 3006 from a copy that had an error.
    EXPECT_EQ(steps.front(), 3004);
    EXPECT_EQ(steps.back(), 3006);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 3005), 1);

    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), vtest::ReadFile(packageRoot + "/check"));
    // The pack is a copy of the package's check, and its first line is what the next start
    // compares with the package.
    EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), vtest::ReadFile(packageRoot + "/check"));
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    ScriptFileMap& map = ScriptFileMap::Shared();
    // The map holds the three Lua files; config.txt and fixed.bin are rows of the index too but do
    // not count as scripts.
    EXPECT_EQ(map.size(), 3u);
    ASSERT_NE(map.Find("Logic/Game.lua"), nullptr);
    EXPECT_TRUE(log.contains("set key:Logic/Game.lua"));
    EXPECT_TRUE(log.contains("正在解包文件:" + packageRoot + "/"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(unpacker->copyRunning());

    // The next start finds the same content and goes straight to the update check.
    updateChecks = 0;
    messages.clear();
    Make().CheckExtractResource();
    // Read without stepping a frame: when the ids match, the callback has to come from inside
    // CheckExtractResource itself.
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(UnpackTest, ThreadedAndroidReadsThePackageZip) {
    const std::string zip = temp().file("base.apk");
    // The folder form of the package goes to pkg-folder and not to packageRoot, so the folder the
    // settings point at holds no package. What arrives in the data folder must have come out of
    // the zip.
    MakePackage("a", "h1", "--zip '" + zip + "'", temp().file("pkg-folder"));
    engine().settings().platform = engine::Platform::Android;
    // This is the engine's setting for the program's own package file, not the fixture's dataPath,
    // which stays the folder unpacked into.
    engine().settings().dataPath = zip;
    ASSERT_EQ(Brimwork::DataFolder::AppContentPath(), "jar:file://" + zip + "!/assets/");
    vtest::LogCapture log;
    Make().CheckExtractResource();
    ASSERT_TRUE(RunToUpdateCheck());
    EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), "h1\n1.0.0\n");
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    EXPECT_EQ(MessageTexts().back(), "解包完成");
    EXPECT_TRUE(log.contains("正在解包文件:jar:file://" + zip + "!/assets/script/"));

    // Same hash id in the zip: no unpacking the second time.
    updateChecks = 0;
    // An unpack would clear the folder and take this file with it, so its survival shows that the
    // id was read from the zip and found equal.
    vtest::WriteFile(dataPath + "marker", "x");
    Make().CheckExtractResource();
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(fs::exists(dataPath + "marker"));
}

// One file of the copy fails to be written, in the folder branch and in the Android branch. The
// error code selects the dialog text, the number of buttons and whether confirming starts over.
TEST_F(UnpackTest, ThreadedWriteErrorsOfTheThreeKinds) {
    MakePackage("a", "h1");
    struct Case {
        const char* what;
        bool android;
        std::errc code;
        const char* text;
        IStartupDialogs::Buttons buttons;
        const char* confirmLog;
        bool retries;
    };
    // A full disk offers one button and no retry, while the other kinds offer two buttons and a
    // new unpack. io_error is expected to count as a full disk and read_only_file_system as a
    // storage error.
    const Case cases[] = {
        {"disk full", false, std::errc::no_space_on_device, "磁盘已满", IStartupDialogs::Buttons::One,
         ">> Disk Full", false},
        {"storage refused", false, std::errc::permission_denied, "文件存储失败,重新解包？",
         IStartupDialogs::Buttons::Two, ">> IsolatedStorageException", true},
        {"any other error", false, std::errc::invalid_argument, "解包失败,重新解包？",
         IStartupDialogs::Buttons::Two, ">> Exception", true},
        {"android disk full", true, std::errc::io_error, "磁盘已满", IStartupDialogs::Buttons::One,
         ">> Disk Full", false},
        {"android storage refused", true, std::errc::read_only_file_system, "文件存储失败,重新解包？",
         IStartupDialogs::Buttons::Two, ">> IsolatedStorageException", true},
    };
    const std::string zip = temp().file("base.apk");
    // The package made first stays in packageRoot for the folder cases. This one has the same
    // content, but adds the zip for the Android cases and puts its folder elsewhere.
    MakePackage("a", "h1", "--zip '" + zip + "'", temp().file("pkg-folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataPath);
        engine().settings().platform = c.android ? engine::Platform::Android : engine::Platform::LinuxDesktop;
        engine().settings().dataPath = zip;
        dialogs.shown.clear();
        steps.clear();
        messages.clear();
        updateChecks = 0;
        AtomicFile::SetFaultCode(std::make_error_code(c.code));
        // Fails the write of one file for as long as the hook is set, so the other rows can still
        // be copied.
        AtomicFile::SetFaultHook([](const std::string& p) { return p.ends_with("data/config.txt"); });
        vtest::LogCapture log;
        Make().CheckExtractResource();
        // Waits for the tasks to rest instead of for the update check, because a copy with an
        // error must not get that far.
        Settle();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_FALSE(dialogs.shown[0].download);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].buttons, c.buttons);
        EXPECT_TRUE(unpacker->hasError());
        EXPECT_EQ(updateChecks, 0);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), 3006), 0);
        EXPECT_FALSE(SentMessage("解包完成"));
        // The copy went on past the failed file, but nothing vouches for it.
        EXPECT_TRUE(fs::exists(dataPath + "data/fixed.bin"));
        EXPECT_FALSE(fs::exists(dataPath + "data/config.txt"));
        EXPECT_FALSE(fs::exists(dataPath + "check"));
        EXPECT_FALSE(fs::exists(dataPath + "pack"));

        // The fault has to be lifted before the dialog is confirmed; the retry would otherwise
        // meet the same error again.
        AtomicFile::SetFaultHook(nullptr);
        dialogs.ConfirmLast();
        EXPECT_TRUE(log.contains(c.confirmLog));
        Settle();
        if (c.retries) {
            // The steps were not cleared in between, so the count takes in both runs: one start
            // from the failed copy and one from the retry.
            EXPECT_EQ(std::count(steps.begin(), steps.end(), 3004), 2);
            EXPECT_EQ(updateChecks, 1);
            EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
            EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), "h1\n1.0.0\n");
        } else {
            EXPECT_EQ(std::count(steps.begin(), steps.end(), 3004), 1);
            EXPECT_EQ(updateChecks, 0);
        }
        // The callback recorded with the first dialog is called directly, whatever was confirmed
        // before. It must lead to one quit, and the counter returns to 0 for the next case.
        dialogs.shown[0].cancel();
        EXPECT_EQ(quits, 1);
        quits = 0;
    }
}

// Here the error strikes before the first row is copied: while the old folder is cleared, while
// the new one is made, or while the index is copied. Each must end in a dialog and a recorded
// stop, not in a start-up that just stands still.
TEST_F(UnpackTest, ThreadedFailuresBeforeTheCopyGetTheDialogsAndARetryRecovers) {
    MakePackage("a", "h1");
    struct Case {
        const char* what;
        bool dataFolderThere; // so that clearing it is tried
        std::function<bool(const std::string& path, const std::string& dataPath)> fails;
        std::errc code;
        const char* text;
        bool retries;
    };
    // Matches the data folder's own path exactly, including its closing slash, so operations on
    // files inside it pass. The next function picks out the index in the same way.
    const auto folder = [](const std::string& p, const std::string& data) { return p == data; };
    const auto index = [](const std::string& p, const std::string& data) { return p == data + "index"; };
    const Case cases[] = {
        {"clearing the data folder", true, folder, std::errc::permission_denied, "文件存储失败,重新解包？", true},
        {"making the data folder", false, folder, std::errc::read_only_file_system, "文件存储失败,重新解包？", true},
        {"copying the index", false, index, std::errc::invalid_argument, "解包失败,重新解包？", true},
        {"copying the index to a full disk", false, index, std::errc::no_space_on_device, "磁盘已满", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataPath);
        if (c.dataFolderThere) {
            vtest::WriteFile(dataPath + "stale", "from an older version");
        }
        dialogs.shown.clear();
        updateChecks = 0;
        // The recorded stop outlives a single unpacker, so one left by the previous case could
        // satisfy the checks below.
        Brimwork::StartupStop::Clear();
        int failures = 0;
        AtomicFile::SetFaultCode(std::make_error_code(c.code));
        // The counter moves only when the path matches, because && stops early. The first match
        // sees 0 and fails, leaving 1; the retry then sees 1 and passes although the hook is still
        // set.
        AtomicFile::SetFaultHook([&, data = dataPath](const std::string& p) {
            return c.fails(p, data) && failures++ == 0;
        });
        Make().CheckExtractResource();
        Settle();
        ASSERT_EQ(dialogs.shown.size(), 1u) << "no silent stop";
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].buttons, c.retries ? IStartupDialogs::Buttons::Two : IStartupDialogs::Buttons::One);
        EXPECT_EQ(updateChecks, 0);
        EXPECT_FALSE(fs::exists(dataPath + "pack"));
        const auto stop = Brimwork::StartupStop::Get();
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->final, !c.retries);
        EXPECT_NE(stop->why.find(dataPath), std::string::npos) << stop->why;

        dialogs.ConfirmLast();
        Settle();
        // The hook refers to this round's failures counter, so it is removed before the loop body
        // ends.
        AtomicFile::SetFaultHook(nullptr);
        if (c.retries) {
            EXPECT_EQ(updateChecks, 1);
            EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
            EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), "h1\n1.0.0\n");
            // The file was there before the failed clearing, so its absence shows that the retry
            // cleared the folder again and did not unpack over the old content.
            EXPECT_FALSE(fs::exists(dataPath + "stale"));
        } else {
            EXPECT_EQ(updateChecks, 0) << "a full disk ends the start-up";
        }
    }
}

TEST_F(UnpackTest, ThreadedInPackageReadErrorIsAnUnpackFailure) {
    const std::string zip = temp().file("base.apk");
    // Without a separate target this call fills packageRoot and also writes the zip, so both
    // branches start from the same content.
    MakePackage("a", "h1", "--zip '" + zip + "'");
    for (bool android : {false, true}) {
        SCOPED_TRACE(android ? "android" : "folder");
        // A file the index lists but the package lacks.
        fs::remove_all(dataPath);
        dialogs.shown.clear();
        updateChecks = 0;
        engine().settings().platform = android ? engine::Platform::Android : engine::Platform::LinuxDesktop;
        engine().settings().dataPath = zip;
        if (android) {
            // The zip loses the entry the index still lists.
            const std::string cmd = "i=$(ziptool '" + zip +
                                    "' name_locate assets/data/config.txt 0 | sed 's/.*index //')"
                                    " && ziptool '" +
                                    zip + "' rename \"$i\" assets/data/gone.txt";
            // The command finds the entry by name, cuts the number after "index " out of the
            // output and renames the entry with that number. The index inside the zip is untouched
            // and still lists config.txt. A non-zero status ends the test here.
            ASSERT_EQ(std::system(cmd.c_str()), 0);
            // The zip has just changed on disk, so an archive held open from before must not
            // answer the next reads.
            engine::web::PackageReader::CloseArchives();
        } else {
            fs::remove(packageRoot + "/data/config.txt");
        }
        Make().CheckExtractResource();
        Settle();
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"解包失败,重新解包？"});
        EXPECT_EQ(updateChecks, 0);
        EXPECT_FALSE(fs::exists(dataPath + "pack"));
    }
}

TEST_F(UnpackTest, RefusedRowsCreateNothing) {
    MakePackage("a", "h1");
    auto rows = ctest::ReadRows(packageRoot + "/index");
    // The rows try a climb to the parent, an absolute path, a backslash, a drive prefix, a climb
    // hidden behind a folder, and a zero byte. The last needs its length of 5 spelled out, since a
    // plain literal would end at the zero and become "nul".
    const std::vector<std::string> hostile = {"../escape.txt", "/tmp/abs.txt",      "data\\win.txt",
                                              "c:evil.txt",    "data/../../up.txt", std::string("nul\0x", 5)};
    for (const std::string& url : hostile) {
        Ostrel::ResTable r;
        r.Name = "bad";
        // Gives each added row its own Url: the list starts with five rows, so the six new ones
        // become bad/5 to bad/10.
        r.Url = "bad/" + std::to_string(rows.size());
        r.UnpackUrl = url;
        r.Md5 = "00";
        r.Size = 1;
        rows.push_back(r);
    }
    ctest::WriteIndex(packageRoot + "/index", rows);
    // Lies where "../escape.txt" would lead from the data folder. Its text is compared afterwards,
    // because existence alone would not reveal an overwrite.
    vtest::WriteFile(temp().file("escape.txt"), "outside");
    vtest::LogCapture log;
    Make().CheckExtractResource();
    Settle();
    // One dialog for each refused row also shows that the copy carries on after a refusal.
    EXPECT_EQ(dialogs.shown.size(), hostile.size());
    for (const auto& d : dialogs.shown) {
        EXPECT_EQ(d.text, "解包失败,重新解包？");
    }
    EXPECT_EQ(vtest::ReadFile(temp().file("escape.txt")), "outside");
    // On Linux a backslash is an ordinary character in a name, so a row let through would appear
    // as one file with this odd name, not inside a data folder.
    EXPECT_FALSE(fs::exists(temp().file("vkta/data\\win.txt")));
    EXPECT_FALSE(fs::exists("/tmp/abs.txt.part"));
    EXPECT_FALSE(fs::exists(temp().file("up.txt")));
    EXPECT_FALSE(fs::exists(dataPath + "pack"));
    EXPECT_EQ(updateChecks, 0);
    EXPECT_TRUE(log.contains("refused UnpackUrl"));
}

TEST_F(UnpackTest, PackagesWithoutIndexOrCheck) {
    // Without an index: only the version files, then the update check.
    MakePackage("a", "h1");
    fs::remove(packageRoot + "/index");
    Make().CheckExtractResource();
    ASSERT_TRUE(RunToUpdateCheck());
    EXPECT_EQ(vtest::ReadFile(dataPath + "check"), "h1\n1.0.0\n");
    EXPECT_EQ(vtest::ReadFile(dataPath + "pack"), "h1\n1.0.0\n");
    EXPECT_FALSE(fs::exists(dataPath + "index"));
    EXPECT_TRUE(steps.empty());

    // Without a check: the index and the files, and nothing that would stop the next unpack.
    MakePackage("a", "h1");
    fs::remove(packageRoot + "/check");
    // The missing folder forces an unpack. With an existing data and script folder, a package
    // without a check would go straight to the update check, as the decision table shows.
    fs::remove_all(dataPath);
    updateChecks = 0;
    Make().CheckExtractResource();
    ASSERT_TRUE(RunToUpdateCheck());
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    EXPECT_FALSE(fs::exists(dataPath + "check"));
    EXPECT_FALSE(fs::exists(dataPath + "pack"));
}

TEST_F(UnpackTest, RetryConfirmedDuringTheCopyWaitsForItsEnd) {
    MakePackage("a", "h1");
    int failures = 0;
    AtomicFile::SetFaultCode(std::make_error_code(std::errc::permission_denied));
    // Fails the first write of config.txt and lets the retry's write through, so the hook can stay
    // in place for both runs.
    AtomicFile::SetFaultHook(
        [&](const std::string& p) { return p.ends_with("data/config.txt") && failures++ == 0; });
    dialogs.autoConfirm = 1; // confirmed while the copy still has rows to go
    std::vector<bool> runningAtStart;
    Brimwork::StartupHost host = Host();
    host.stepReport = [&](int step) {
        steps.push_back(step);
        if (step == 3004) {
            runningAtStart.push_back(unpacker->copyRunning());
        }
    };
    unpacker = std::make_unique<ResourceUnpacker>(host);
    unpacker->onUpdateCheck = [this] { ++updateChecks; };
    unpacker->realClock = [] { return 0.0; };
    unpacker->CheckExtractResource();
    ASSERT_TRUE(RunToUpdateCheck());
    // Two starts but one finish: the first copy had an error and must not report 3006, and the
    // retry confirmed in the middle of it still begins and completes.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 3004), 2);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 3006), 1);
    EXPECT_TRUE(ctest::FilesMatchIndex(dataPath, dataPath + "index"));
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(UnpackTest, CopyYieldsAFrameAfterHalfASecond) {
    MakePackage("a", "h1");
    double now = 0.0;
    // Make() sets a clock that stands still, so the moving clock has to replace it before the
    // unpack begins.
    Make();
    unpacker->realClock = [&] { return now += 0.3; }; // every second row crosses 0.5 s
    unpacker->CheckExtractResource();
    Steps(2); // version files and index
    const size_t first = MessageTexts().size();
    // Some rows but not all five must have been reported by now. Zero would mean that the copy had
    // not begun, and five or more that it ran through without giving up a frame.
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 5u);
    ASSERT_TRUE(RunToUpdateCheck());
    // Five progress messages and the closing one: yielding neither drops nor repeats a row.
    EXPECT_EQ(MessageTexts().size(), 6u);
}

TEST(UnpackHelpers, PercentTextsAndErrorKinds) {
    EXPECT_EQ(ResourceUnpacker::PercentText(1, 3), "33.33");
    // 66.666... is rounded to the nearest hundredth, not cut off, and 12.5 below is padded to two
    // decimals.
    EXPECT_EQ(ResourceUnpacker::PercentText(2, 3), "66.67");
    EXPECT_EQ(ResourceUnpacker::PercentText(3, 3), "100.00");
    EXPECT_EQ(ResourceUnpacker::PercentText(1, 8), "12.50");
    // A total of zero counts as finished, so an index without rows gives no division by zero.
    EXPECT_EQ(ResourceUnpacker::PercentText(0, 0), "100.00");
    using K = ResourceUnpacker::WriteErrorKind;
    EXPECT_EQ(ResourceUnpacker::Classify(std::make_error_code(std::errc::no_space_on_device)), K::DiskFull);
    // std::errc has no name for an exceeded quota, so the code is built from the errno value. It
    // counts as a full disk.
    EXPECT_EQ(ResourceUnpacker::Classify(std::error_code(EDQUOT, std::generic_category())), K::DiskFull);
    // Uses the system category where the other codes use the generic one; errors reported by
    // either must be sorted alike.
    EXPECT_EQ(ResourceUnpacker::Classify(std::error_code(EACCES, std::system_category())), K::Storage);
    EXPECT_EQ(ResourceUnpacker::Classify(std::make_error_code(std::errc::no_such_file_or_directory)),
              K::Other);
    EXPECT_EQ(ResourceUnpacker::Classify(std::error_code()), K::Other);
}

TEST_F(UnpackTest, RecursiveDeleteOnlyTakesTheDataFolder) {
    vtest::WriteFile(dataPath + "a/b.txt", "x");
    vtest::WriteFile(temp().file("keep.txt"), "x");
    // None of these is the data folder's exact path: they include its parent with and without a
    // closing slash, a folder inside it, and a path that starts with it but climbs out again.
    const std::string refused[] = {
        "/",   "", "relative/vkta/", temp().path(), temp().path() + "/", dataPath + "a", dataPath + "../",
        "/tmp"};
    for (const std::string& p : refused) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(ResourceUnpacker::RemoveDataFolder(p));
    }
    EXPECT_TRUE(fs::exists(dataPath + "a/b.txt"));
    EXPECT_TRUE(ResourceUnpacker::RemoveDataFolder(dataPath));
    EXPECT_FALSE(fs::exists(dataPath));
    EXPECT_TRUE(fs::exists(temp().file("keep.txt")));
    EXPECT_TRUE(ResourceUnpacker::RemoveDataFolder(dataPath)); // nothing left to delete
    // A data folder right below the root is never deleted wholesale.
    engine().settings().persistentDataPath = "/";
    // DataPath() is asked again after the setting changed, so the argument is the current data
    // folder and its place right below the root is the reason for the refusal.
    EXPECT_FALSE(ResourceUnpacker::RemoveDataFolder(Brimwork::DataFolder::DataPath()));
}

TEST_F(UnpackTest, DataFolderThatIsThePackageGoesStraightToTheUpdateCheck) {
    MakePackage("a", "h1");
    // Source and target are now one folder. Clearing the target before the copy would delete the
    // very files to be copied, so nothing may be unpacked.
    engine().settings().streamingAssetsPath = dataPath;
    vtest::WriteFile(dataPath + "marker", "x");
    // Calls the unpack step directly, past the decision in CheckExtractResource, which makes this
    // step itself answerable for noticing the shared folder.
    Make().OnExtractResource();
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(fs::exists(dataPath + "marker"));
}

} // namespace
