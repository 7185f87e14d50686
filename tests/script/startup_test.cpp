// The start-up from the start scene: the managers in order, the hand-over to the scripts, the back
// key, the shutdown, the editor entry and the client run end to end on the sample package.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/UnpackageConfirm.h"
#include "app/lua_app.h"
#include "bundles/lua_bundles.h"
#include "common/lua_common.h"
#include "content/AppConst.h"
#include "content/lua_content.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/serial/SceneLoader.h"
#include "lua/EngineBindings.h"
#include "platform/SDKManager.h"
#include "platform/lua_platform.h"
#include "script/Game.h"
#include "script/GameManager.h"
#include "script/LuaManager.h"
#include "script/StartUpPlan.h"
#include "script/lua_script.h"
#include "support/TestSupport.h"
#include "ui/UiWidgetTypes.h"

namespace fs = std::filesystem;

namespace {

const char* const kNoServer = "http://127.0.0.1:9/";

// Runs the start-up inside the test process, frame by frame through Step, with log lines as the
// main evidence. The StartupClient tests don't use it: they launch the built executable through
// the shell and read what it printed.
class StartupTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::Log::SetEcho(std::getenv("VKTA_TEST_LOG") != nullptr);
        // SDKManager is a singleton that outlives a test, so a channel set with setCCH, as the
        // ja_jp test does, would otherwise carry into the next test in the same process.
        SDKManager::ResetForTests();
        engine().settings().streamingAssetsPath = VKTA_SAMPLE_PACKAGE;
        // No update server: a refused loopback address fails at once, whatever the machine's resolver does.
        Brimwork::AppConst::SetAndroidABUrl(kNoServer);
        Brimwork::StartUpPlan::RegisterTypes();
        UiWidgetTypes::Register();
        Brimwork::StartUpPlan::Install();
        Brimwork::LuaManager::SetRegistrars({lua::RegisterEngine, RegisterCommon, RegisterContent, RegisterApp,
                                             RegisterPlatform, RegisterBundles, RegisterScript});
    }

    void LoadStartScene() {
        ASSERT_TRUE(engine::SceneLoader::Load(std::string(VKTA_RES_DIR) + "/start.json"));
    }

    // Steps until the fragment was logged; the start-up's reads run on a worker thread.
    bool StepUntilLogged(vtest::LogCapture& log, const std::string& fragment) {
        return StepUntil([&] { return log.contains(fragment); });
    }

    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& fragment) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(fragment) != std::string::npos) {
                return i;
            }
        }
        // SIZE_MAX lies above any real index, so EXPECT_LT(IndexOf(a), IndexOf(b)) fails when line
        // a was not logged. The shutdown test also compares with it to tell whether a line is
        // there at all.
        return SIZE_MAX;
    }
};

} // namespace

TEST_F(StartupTest, ManagersInOrderAndDialogsBeforeTheFirstFrame) {
    vtest::LogCapture log;
    LoadStartScene();
    Step(); // Main.Start: the facade's start-up runs inside it
    engine::SceneObject* gm = engine::SceneObject::Find("GameManager");
    ASSERT_NE(gm, nullptr);
    std::vector<std::string> types;
    for (auto& c : gm->components()) {
        types.push_back(c->typeName());
    }
    const std::vector<std::string> expected = {"Transform",        "AudioSource",         "Brimwork.LuaManager",
                                               "PanelManager",     "SoundManager",        "TimerManager",
                                               "Brimwork.ResourceManager", "ThreadManager", "GameManager"};
    // Fatal, because the loop below indexes both vectors with the same i and would run past the
    // shorter one if the counts differed.
    ASSERT_EQ(types.size(), expected.size());
    for (size_t i = 1; i < types.size(); ++i) {
        // The namespace is cut off and the rest searched for as a substring, so a type name passes
        // with or without its prefix. For "Brimwork.LuaManager" rfind gives 8 and substr(9) leaves
        // "LuaManager"; for "PanelManager" rfind gives npos, npos + 1 wraps to 0 and the whole
        // name stays.
        EXPECT_NE(types[i].find(expected[i].substr(expected[i].rfind('.') + 1)), std::string::npos) << types[i];
    }
    auto* manager = AppFacade::Instance().GetManager<Brimwork::GameManager>("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->downloadConfirm) << "the dialogs are handed over in the frame the manager is added";
    EXPECT_TRUE(manager->unpackageConfirm);
    auto lines = log.texts();
    EXPECT_LT(IndexOf(lines, "==CheckGameStart==Start SDKManager init"), IndexOf(lines, ">>>>>>>> SDKManager InitSDK"));
    EXPECT_LT(IndexOf(lines, ">>>>>>>> SDKManager InitSDK"), IndexOf(lines, "+++++++++ Main Start ++++++++++"));
    EXPECT_LT(IndexOf(lines, "== Execute Startup Command"), IndexOf(lines, "==GameManager==Awake"));
    EXPECT_FALSE(log.contains("install-attribution")) << "the attribution kit only starts in ja_jp";
}

TEST_F(StartupTest, HandOverToTheScriptsThenBackKeyAndShutdown) {
    vtest::LogCapture log;
    LoadStartScene();
    ASSERT_TRUE(StepUntilLogged(log, "Game.OnInitOK")) << log.all();
    auto lines = log.texts();
    const char* order[] = {"ResourceInited!!!", "Initialize OK!!!", "Main.lua: Main()",
                           "LuaManager InitStart End", "Game.OnInitOK"};
    // Comparing neighbours proves the full order. Each line but the last is also the left side of
    // a comparison, where a missing one fails, and the last was waited for above.
    for (size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(IndexOf(lines, order[i - 1]), IndexOf(lines, order[i])) << order[i - 1] << " / " << order[i];
    }

    // The back key asks the channel to exit: in the built-in channel the script decides.
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    Step();
    // One frame ran with the key down and the next runs with it up, which makes a single full
    // press rather than a key held through the ten frames below.
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    Step();
    EXPECT_TRUE(log.contains("========System Back============="));
    EXPECT_TRUE(log.contains("Game.ExitGame"));

    Steps(10);
    // Destroys at once and not at the end of a frame, so the shutdown lines are in the log when
    // the call returns and no Step is needed. The earlier snapshot in lines does not hold them,
    // hence the fresh one.
    engine::Engine::DestroyImmediate(engine::SceneObject::Find("GameManager"));
    lines = log.texts();
    const size_t destroyed = IndexOf(lines, "Game.OnDestroy after");
    ASSERT_NE(destroyed, SIZE_MAX) << "Game.OnDestroy runs before the host closes";
    // Looks at the shutdown line itself. A text such as "after 10 frames" does not contain "after
    // 0 frames", because a 1 follows the blank, so just a count of exactly zero fails.
    EXPECT_EQ(lines[destroyed].find("after 0 frames"), std::string::npos) << "Game.Update ran every frame";
    EXPECT_LT(destroyed, IndexOf(lines, "~GameManager was destroyed"));
}

TEST_F(StartupTest, AttributionTemplateOnlyInJapan) {
    // Has to come after SetUp, which resets the singleton, and before the Step that runs the
    // start-up, where the channel is taken into account.
    SDKManager::Instance().setCCH("ja_jp");
    vtest::LogCapture log;
    LoadStartScene();
    Step();
    EXPECT_FALSE(log.contains("install-attribution")) << "no template in the start scene: skipped silently";
    EXPECT_TRUE(log.contains("+++++++++ Main Start ++++++++++"));
}

TEST(StartupClient, SampleRunsEndToEnd) {
    vtest::TempDir data;
    const std::string out = data.file("out.txt");
    const std::string cmd = std::string(vtest::kUndrawnClient) + "'" + VKTA_EXE + "' --package '" + VKTA_SAMPLE_PACKAGE + "' --data-dir '" +
                            data.file("d") + "' --update-url " + kNoServer + " --yes --frames 240 >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << vtest::ReadFile(out);
    std::vector<std::string> lines;
    std::istringstream in(vtest::ReadFile(out));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The first three lines are printed in Chinese: unpacking files (this uses no traffic),
    // unpacking complete, checking for updates. The last must name the same number as --frames
    // above, 240.
    const char* order[] = {"vkta: 正在解包文件(此过程不消耗流量):", "vkta: 解包完成", "vkta: 正在检查更新",
                           "vkta: start-up complete", "Main.lua: Main()", "Game.OnInitOK",
                           "UISample: link tapped field-guide", "UISample: panel closed",
                           "Game: panel shown HelloPanel", "Game.OnDestroy after", "vkta: 240 frames"};
    // The search position is kept across fragments, which is what enforces the order. A match
    // leaves it on the matched line, so two fragments may share one line. A miss runs it to the
    // end, and all later fragments are then reported too: the first failure is the one to read.
    size_t at = 0;
    for (const char* want : order) {
        bool found = false;
        for (; at < lines.size(); ++at) {
            if (lines[at].find(want) != std::string::npos) {
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "missing or out of order: " << want << "\n" << vtest::ReadFile(out);
    }
}

TEST_F(StartupTest, EditorEntryAddsFiveManagersAndRunsGameFromEditor) {
    // The scripts as plain files in the data folder's script folder.
    const std::string scripts = engine::Application::persistentDataPath() + "/vkta/script/";
    fs::create_directories(scripts + "Logic");
    fs::copy_file(std::string(VKTA_LUA_SAMPLE_DIR) + "/BindingBase.lua", scripts + "BindingBase.lua");
    vtest::WriteFile(scripts + "Main.lua", "function Main() print('editor Main') end\n");
    vtest::WriteFile(scripts + "Logic/GameFromEditor.lua",
                     "GameFromEditor = {}\nfunction GameFromEditor.Init() print('GameFromEditor.Init') end\n"
                     "function GameFromEditor.OnDestroy() print('GameFromEditor.OnDestroy') end\n");
    // The capture has to exist before the component is added: Game does its start-up inside
    // AddComponent, and the check for Init follows without a Step.
    vtest::LogCapture log;
    engine::SceneObject* gm = engine::SceneObject::Create("GameManager");
    gm->AddComponent<Brimwork::Game>();
    EXPECT_TRUE(log.contains("GameFromEditor.Init")) << log.all();
    EXPECT_NE(AppFacade::Instance().GetManager<Brimwork::LuaManager>("LuaManager"), nullptr);
    EXPECT_EQ(AppFacade::Instance().GetManager<Brimwork::GameManager>("GameManager"), nullptr);
    // The names are lookup keys, so spelling counts: the key here is TimeManager, while the
    // component type in the first test is TimerManager. Asking for plain engine::Object lets one
    // loop cover managers of different types.
    for (const char* name : {"LuaManager", "PanelManager", "SoundManager", "TimeManager", "ResourceManager"}) {
        EXPECT_NE(AppFacade::Instance().GetManager<engine::Object>(name), nullptr) << name;
    }
    EXPECT_EQ(AppFacade::Instance().GetManager<engine::Object>("ThreadManager"), nullptr);
    engine::Engine::DestroyImmediate(gm);
    EXPECT_TRUE(log.contains("GameFromEditor.OnDestroy"));
    EXPECT_TRUE(log.contains("~GameManager was destroyed"));
}

// The client starts from the old sample package while the server offers the repacked copy, so the
// appended print can reach the output just by way of the update.
TEST(StartupClient, ThreadedUpdateFromALoopbackServerRunsTheNewScripts) {
    vtest::TempDir dir;
    // A second content version: the same sample with a changed game script.
    const std::string src = dir.file("src2");
    fs::copy(VKTA_SAMPLE_SRC, src, fs::copy_options::recursive);
    {
        // The block closes the stream, and so flushes the added line, before the pack tool reads
        // the folder. The leading newline keeps the print apart from a last line without a line
        // end.
        std::ofstream game(src + "/lua/Logic/Game.lua", std::ios::app);
        game << "\nprint(\"Game: this is the updated content\")\n";
    }
    const std::string pack = std::string("'") + VKTA_PACK_EXE + "' package '" + src + "' '" + dir.file("pkg2") +
                             "' --hash-id sample-2 --app-version 1.0.0 --server '" + dir.file("srv") + "' >'" +
                             dir.file("pack.txt") + "' 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0) << vtest::ReadFile(dir.file("pack.txt"));

    httplib::Server server;
    ASSERT_TRUE(server.set_mount_point("/", dir.file("srv")));
    // Binding before the thread starts gives the free port that goes into the client's address. A
    // failed bind returns a negative number, which the check after it stops on before a thread
    // exists.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    const std::string out = dir.file("out.txt");
    const std::string cmd = std::string(vtest::kUndrawnClient) + "'" + VKTA_EXE + "' --package '" + VKTA_SAMPLE_PACKAGE + "' --data-dir '" +
                            dir.file("d") + "' --update-url http://127.0.0.1:" + std::to_string(port) +
                            "/ --yes --frames 300 >'" + out + "' 2>&1";
    // The result is kept and asserted after the join. Destroying a thread that is still joinable
    // ends the whole process, so nothing between here and the join may leave the test early.
    const int rc = std::system(cmd.c_str());
    // stop() makes listen_after_bind return; joining first would wait for ever.
    server.stop();
    serving.join();
    const std::string text = vtest::ReadFile(out);
    ASSERT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("vkta: confirm"), std::string::npos) << "the download size is confirmed\n" << text;
    EXPECT_NE(text.find("Game: this is the updated content"), std::string::npos) << text;
    EXPECT_NE(text.find("Game.OnInitOK"), std::string::npos);
}

namespace {

struct ClientRun {
    int status = -1;
    std::string output;
    // Lines that begin with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
};

// Runs the client on `package` with `args`, standard input from `input`; both outputs together.
ClientRun RunClient(const vtest::TempDir& dir, const std::string& package, const std::string& dataDir,
                    const std::string& args, const std::string& input = {}) {
    // Both files have fixed names in dir and are overwritten by the next run there, so the output
    // is read into the result before returning. With no input given, an empty in.txt still serves
    // as standard input, so a run cannot end up waiting for the terminal.
    const std::string in = dir.file("in.txt");
    const std::string out = dir.file("out.txt");
    vtest::WriteFile(in, input);
    const std::string cmd = std::string(vtest::kUndrawnClient) + "'" + VKTA_EXE + "' --package '" + package + "' --data-dir '" + dataDir +
                            "' --update-url " + kNoServer + " " + args + " <'" + in + "' >'" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    ClientRun run;
    // std::system returns a wait status, not the exit code: on Linux a client that exits with 3
    // gives 768, from which WEXITSTATUS takes 3.
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    run.output = vtest::ReadFile(out);
    return run;
}

} // namespace

TEST(StartupClient, StoppedStartUpSaysWhatStoppedItAndExitsWithItsOwnStatus) {
    struct Case {
        const char* what;
        // The two strings arrive with the defaults set in the loop and are taken by reference, so
        // a case may replace either and the run below uses the change.
        std::function<void(const vtest::TempDir&, std::string& package, std::string& dataDir)> prepare;
        std::vector<std::string> fragments; // in the one line that says why
    };
    const auto copyPackage = [](const vtest::TempDir& dir) {
        const std::string package = dir.file("pkg");
        fs::copy(VKTA_SAMPLE_PACKAGE, package, fs::copy_options::recursive);
        return package;
    };
    const Case cases[] = {
        {"a truncated package index",
         [&](const vtest::TempDir& dir, std::string& package, std::string&) {
             package = copyPackage(dir);
             fs::resize_file(package + "/index", 3000);
         },
         {"resource index cannot be read", "/index: ", "malformed"}},
        {"a damaged index in an unpacked data folder",
         [&](const vtest::TempDir& dir, std::string& package, std::string& dataDir) {
             ASSERT_EQ(RunClient(dir, package, dataDir, "--yes --frames 120").status, 0);
             vtest::WriteFile(dataDir + "/vkta/index", std::string(4096, 'x'));
         },
         {"resource index cannot be read", "/vkta/index: ", "not a database"}},
        {"a package entry that cannot be read, confirmed until the client gives up",
         [&](const vtest::TempDir& dir, std::string& package, std::string&) {
             std::string zip = vtest::ReadFile(std::string(VKTA_SAMPLE_PACKAGE) + ".zip");
             // The first script's compressed bytes, behind its local header; the directory stays.
             const size_t name = zip.find("assets/script/");
             ASSERT_NE(name, std::string::npos);
             // From the dot of ".lua", 14 skips the four characters of the extension and ten bytes
             // after it; going up to 54 makes 40 bytes. Inverting guarantees that each of them
             // changes, and the name before them stays whole, so the repeated find keeps giving
             // the same place.
             for (size_t k = zip.find(".lua", name) + 14; k < zip.find(".lua", name) + 54; ++k) {
                 zip[k] = static_cast<char>(~zip[k]);
             }
             package = dir.file("bad.zip");
             vtest::WriteFile(package, zip);
         },
         {"the unpack failed", "bad.zip", "assets/script/", "Zlib error"}},
        {"a data folder that cannot be made",
         [&](const vtest::TempDir& dir, std::string&, std::string& dataDir) {
             vtest::WriteFile(dir.file("file"), "a file, not a folder");
             dataDir = dir.file("file/d");
         },
         {"data folder cannot be made", "/file/d", "Not a directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::TempDir dir;
        std::string package = VKTA_SAMPLE_PACKAGE;
        std::string dataDir = dir.file("d");
        c.prepare(dir, package, dataDir);
        const ClientRun run = RunClient(dir, package, dataDir, "--yes --frames 600");
        EXPECT_EQ(run.status, 3) << run.output;
        const std::vector<std::string> stopped = run.Lines("vkta: start-up stopped: ");
        ASSERT_EQ(stopped.size(), 1u) << run.output;
        for (const std::string& f : c.fragments) {
            EXPECT_NE(stopped[0].find(f), std::string::npos) << f << " in " << stopped[0];
        }
        EXPECT_TRUE(run.Lines("vkta: start-up complete").empty());
    }
}

TEST(StartupClient, ConsoleRunsStandardInputOnlyWhenAsked) {
    vtest::TempDir dir;
    const std::string typed = "bogus x y\nsend a b\n";
    const ClientRun withConsole =
        RunClient(dir, VKTA_SAMPLE_PACKAGE, dir.file("d"), "--yes --console --frames 120", typed);
    ASSERT_EQ(withConsole.status, 0) << withConsole.output;
    size_t unknown = 0;
    std::istringstream in(withConsole.output);
    for (std::string line; std::getline(in, line);) {
        if (line.find("unknown command") != std::string::npos) {
            ++unknown;
            EXPECT_NE(line.find("unknown command bogus"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(unknown, 1u) << "\"send\" is a command from the start on\n" << withConsole.output;

    // Same folder and same typed lines, so the missing --console is what silences the complaint.
    // The data folder was already unpacked by the first run, and half the frames are given.
    const ClientRun without = RunClient(dir, VKTA_SAMPLE_PACKAGE, dir.file("d"), "--yes --frames 60", typed);
    ASSERT_EQ(without.status, 0) << without.output;
    EXPECT_EQ(without.output.find("unknown command"), std::string::npos) << without.output;
}
