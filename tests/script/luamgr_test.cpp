// The Lua host: creation and start, the search list, finding scripts through the index map,
// DoFile and CallFunction with missing files and functions, Close, LuaHelper and LuaLogger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "lua/BeatLoop.h"
#include "lua/Error.h"
#include "luamgr_fixture.h"
#include "script/LuaHelper.h"
#include "script/LuaLoader.h"
#include "script/LuaLogger.h"

namespace {

using stest::ScriptHostTest;

// Each test lays out script files, makes or starts the host through the fixture, then checks it
// from both sides: by direct C++ calls and by Eval, which runs a chunk on the host's own Lua
// state. Files must be written before the call that reads them, and Eval needs a host whose state
// is still open. The search list, the script map and the two script caches are reached through
// static accessors, not through the host instance, so tests read and change them as shared state.
class LuaManagerTest : public ScriptHostTest {};

TEST_F(LuaManagerTest, StartCompletesTheSearchListRunsMainAndInstallsTheBeats) {
    vtest::LogCapture log;
    // MakeHost instead of StartHost, so the host can be examined between its creation and
    // InitStart.
    Brimwork::LuaManager* m = MakeHost();
    ASSERT_NE(m, nullptr);
    // Created: only the root template, no script has run.
    EXPECT_EQ(lua::FileFinder::Current().searchPaths(), std::vector<std::string>{root + "/?.lua"});
    EXPECT_EQ(gameManager->GetComponent<lua::BeatLoop>(), nullptr);

    m->InitStart();
    // Order counts here, because lookup tries the templates from first to last. The last one has
    // no ".lua" and so serves names that bring their own extension: "login.pb" becomes
    // Protocol/login.pb.
    const std::vector<std::string> want = {
        root + "/?.lua",
        root + "/3rd/?.lua",
        root + "/UI/?.lua",
        root + "/CommonScript/Logic/?.lua",
        root + "/CommonScript/Data/?.lua",
        root + "/CommonScript/Core/?.lua",
        root + "/Protocol/?.lua",
        root + "/Protocol/?",
    };
    EXPECT_EQ(lua::FileFinder::Current().searchPaths(), want);
    // Both package paths are empty, so only the separator is left.
    EXPECT_EQ(Eval("return package.path .. '|' .. package.cpath"), "|");
    // "true" comes from the global Main() having been called, "1" from the chunk of Main.lua
    // having run exactly once.
    EXPECT_EQ(Eval("return tostring(mainCalled) .. mainRuns"), "true1");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "DoFileMain.lua"));
    EXPECT_EQ(Eval("return type(require('mt_random')) .. tostring(ForTempGlobalSet)"), "tablenil");

    lua::BeatLoop* beats = gameManager->GetComponent<lua::BeatLoop>();
    ASSERT_NE(beats, nullptr);
    EXPECT_EQ(beats->state(), m->GetLuaState());
    EXPECT_EQ(m->loop(), beats);
}

TEST_F(LuaManagerTest, MissingMainEndsTheStartWithoutBeats) {
    // Replaces the fixture's Main.lua before the start. The chunk itself runs without error but
    // defines no Main function, so InitStart raises before a BeatLoop is put on the object.
    Plain("Main.lua", "x = 1");
    Brimwork::LuaManager* m = MakeHost();
    EXPECT_THROW(m->InitStart(), lua::Error);
    EXPECT_EQ(gameManager->GetComponent<lua::BeatLoop>(), nullptr);
}

TEST_F(LuaManagerTest, ScriptsAreFoundThroughTheIndexMap) {
    // Indexed() returns the path named by the digest, while the map key keeps the readable name.
    // The expected results below are therefore digest paths for listed files and plain paths for
    // loose ones.
    const std::string game = Indexed("Logic/Game.lua", "return 'game'");
    const std::string unit = Indexed("CommonScript/Logic/Unit.lua", "return 'unit'");
    const std::string login = Indexed("Protocol/login.pb", "login bytes");
    Plain("UI/Loose.lua", "return 'loose'");
    // Listed, but its stored copy is missing: the next template serves the plain file.
    List("Gone.lua", "00000000000000000000000000000000");
    Plain("3rd/Gone.lua", "return 'plain gone'");
    StartHost();
    Brimwork::LuaLoader* loader = dynamic_cast<Brimwork::LuaLoader*>(&lua::FileFinder::Current());
    ASSERT_NE(loader, nullptr);

    struct Case {
        std::string name;
        std::string found;
    } cases[] = {
        {"Logic/Game", game},
        {"Logic/Game.lua", game}, // a trailing ".lua" gives the same candidate
        {"CommonScript/Logic/Unit", unit},
        {"Unit", unit}, // the fourth template, key CommonScript/Logic/Unit.lua
        {"login.pb", login},
        {"Loose", root + "/UI/Loose.lua"},
        {"Gone", root + "/3rd/Gone.lua"},
        {"/x/y", "/x/y.lua"}, // rooted: returned whether or not it exists
        {"", ""},
    };
    // Traced for "Unit": the first three templates give Unit.lua, 3rd/Unit.lua and UI/Unit.lua,
    // which are neither listed nor on disk; the fourth gives CommonScript/Logic/Unit.lua, which is
    // listed, so its stored path is returned. The empty name yields an empty path, not an absent
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> path = loader->FindFile(c.name);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, c.found);
    }
    // An unrooted name that no template can serve gives no value, unlike the rooted "/x/y" above.
    EXPECT_FALSE(loader->FindFile("Nowhere").has_value());

    // require takes dotted module names, which reach the same files as the slashed names.
    EXPECT_EQ(Eval("return require('Logic.Game')"), "game");
    EXPECT_EQ(Eval("return require('CommonScript.Logic.Unit')"), "unit");
    EXPECT_EQ(Eval("return require('Unit')"), "unit");
    // The chunk of Main.lua returns nothing, hence the empty result. Running it again raises
    // mainRuns from the 1 left by the start to 2.
    EXPECT_TRUE(host()->DoFile("Main").empty());
    EXPECT_EQ(Eval("return mainRuns"), "2"); // "Main" and "Main.lua" read the same file
}

TEST_F(LuaManagerTest, MissingFilesAndFunctions) {
    Plain("Logic/Game.lua", "Game = {}\nfunction Game.Add(a, b) return a + b, 'sum' end\nreturn Game\n");
    Brimwork::LuaManager* m = StartHost();
    // The start runs only Main.lua; this call creates the global Game table that the lookups below
    // depend on.
    m->DoFile("Logic/Game");

    vtest::LogCapture log;
    // Caught by hand because the message matters: it must hold the requested name and the
    // candidate paths that were tried, here the one from the UI template.
    try {
        m->DoFile("Logic/Nothing");
        FAIL() << "DoFile of a missing file must raise";
    } catch (const lua::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Logic/Nothing"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(root + "/UI/Logic/Nothing.lua"), std::string::npos);
    }
    // Two ways to miss: the table exists without the function, or the table itself does not exist.
    // Both give no value instead of raising.
    EXPECT_FALSE(m->CallFunction("Game.Missing").has_value());
    EXPECT_FALSE(m->CallFunction("NoTable.Missing").has_value());
    EXPECT_TRUE(log.contains("Game.Missing"));

    auto r = m->CallFunction("Game.Add", {2, 3});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].ToNumber(), 5);
    EXPECT_EQ((*r)[1].ToString(), "sum");
    // The static form takes the state explicitly and resolves the dotted name in the same way.
    auto viaState = Brimwork::LuaManager::CallFunction(m->GetLuaState(), "Game.Add", {1, 1});
    ASSERT_TRUE(viaState.has_value());
    EXPECT_EQ((*viaState)[0].ToNumber(), 2);

    // From the scripts, both forms; a missing function is nil.
    EXPECT_EQ(Eval("local m = Brimwork.Util.CallMethod('Game', 'Add', 4, 5) return m[0]"), "9");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.CallMethod('Game', 'Gone'))"), "nil");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.GetMethod('Game', 'Gone'))"), "nil");
    // GetMethod hands back the function itself, so its result is a plain Lua number and needs no
    // [0] as the CallMethod array does.
    EXPECT_EQ(Eval("return Brimwork.Util.GetMethod('Game', 'Add')(7, 8)"), "15");

    // The host's own members, as the scripts see them on the "GameManager" object.
    Eval("host = GameObject.Find('GameManager'):GetComponent('Brimwork.LuaManager')");
    EXPECT_EQ(Eval("return host:CallFunction('Game.Add', 1, 2)[0]"), "3");
    // A state as first argument selects the other overload; the function name and its arguments
    // move one place along.
    EXPECT_EQ(Eval("return host:CallFunction(host:GetLuaState(), 'Game.Add', 2, 2)[0]"), "4");
    EXPECT_EQ(Eval("return tostring(host:CallFunction('Game.Nope'))"), "nil");
    EXPECT_EQ(Eval("return tostring(host:ReadFile('Logic/Nope'))"), "nil");
    EXPECT_EQ(Eval("return #host:ReadFile('Logic/Game') > 0 and 'read' or 'empty'"), "read");
    // The chunk's results, as an array.
    EXPECT_EQ(Eval("host:LuaGC() return tostring(host:DoFile('Logic/Game').Length)"), "1");
}

TEST_F(LuaManagerTest, ReadFileFallsBackToTheLastPathComponent) {
    Plain("UI/Panel.lua", "return 1");
    Brimwork::LuaManager* m = StartHost();
    // No template finds Some/Where/Panel.lua, so the lookup is repeated with "Panel" alone, which
    // the UI template serves. When that fails too, as for "Missing", there is no value.
    EXPECT_EQ(m->ReadFile("Some/Where/Panel").value_or("none"), "return 1");
    EXPECT_EQ(m->ReadFile("Some/Where/Missing").value_or("none"), "none");
    EXPECT_EQ(Eval("return tostring(Brimwork.LuaManager and 1)"), "1");
}

TEST_F(LuaManagerTest, AddFileSearchPathByPlatform) {
    Brimwork::LuaManager* m = MakeHost();
    auto& settings = engine::Application::settings();
    settings.streamingAssetsPath = "/pkg";
    struct Case {
        engine::Platform platform;
        std::string path;
        std::string added; // empty: nothing is added
    } cases[] = {
        {engine::Platform::Android, "Lua", ""},
        {engine::Platform::LinuxDesktop, "Lua", ""},
        {engine::Platform::WindowsDesktop, "C:\\tmp", "C:/tmp/?"},
        {engine::Platform::WindowsDesktop, "Lua\\x", "/pkg/Lua/x/?"},
        {engine::Platform::Android, "/data/a/", "/data/a/?"},
    };
    // Additions pile up from case to case, so the expected list is built from the one read just
    // before each call. Backslashes become slashes, "/?" is appended without doubling a trailing
    // slash, and on Windows a relative path is put below streamingAssetsPath.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        settings.platform = c.platform;
        const std::vector<std::string> before = lua::FileFinder::Current().searchPaths();
        m->AddFileSearchPath(c.path);
        std::vector<std::string> want = before;
        if (!c.added.empty()) {
            want.push_back(c.added);
        }
        EXPECT_EQ(lua::FileFinder::Current().searchPaths(), want);
    }
    // A template already listed keeps its place.
    const std::vector<std::string> before = lua::FileFinder::Current().searchPaths();
    m->AddFileSearchPath("C:/tmp");
    EXPECT_EQ(lua::FileFinder::Current().searchPaths(), before);
    // The settings are shared, so the platform left by the last case must not stay in force.
    settings.platform = engine::Platform::LinuxDesktop;
}

TEST_F(LuaManagerTest, CloseEndsStateAndBeatsKeepsBytesDropsTables) {
    Brimwork::LuaManager* m = StartHost();
    Brimwork::LuaManager::fileCaches()["UI/A"] = std::string("return {}");
    // A reference held outside the host, to show that closing the state invalidates it even while
    // C++ code still owns it.
    auto table = m->GetLuaState()->DoString("return {}")[0];
    Brimwork::LuaManager::tableCaches()["UI/A"] = table;
    lua::FileFinder* finder = &lua::FileFinder::Current();

    m->Close();
    EXPECT_EQ(m->GetLuaState(), nullptr);
    EXPECT_EQ(gameManager->GetComponent<lua::BeatLoop>(), nullptr);
    EXPECT_EQ(Brimwork::LuaManager::fileCaches().count("UI/A"), 1u);
    EXPECT_TRUE(Brimwork::LuaManager::tableCaches().empty());
    EXPECT_FALSE(table.valid());
    EXPECT_EQ(&lua::FileFinder::Current(), finder); // the loader stays the finder
    // With no state left the two calls differ: CallFunction reports no value, DoFile raises.
    EXPECT_FALSE(m->CallFunction("Main").has_value());
    EXPECT_THROW(m->DoFile("Main"), lua::Error);
    m->Close(); // twice is harmless
}

TEST_F(LuaManagerTest, DestroyingTheHostObjectClosesTheHost) {
    StartHost();
    vtest::LogCapture log;
    engine::Engine::Destroy(gameManager);
    Step();
    // The host is a component of the destroyed object and goes with it. TearDown then finds no
    // host and skips its own Close.
    EXPECT_EQ(host(), nullptr);
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.all();
}

TEST_F(LuaManagerTest, EngineTeardownWithARunningHost) {
    StartHost();
    Step();
    // TearDown tests engine_ before it asks for the host, so resetting it here is allowed. The
    // test passes by getting through the destruction.
    engine_.reset(); // the host is destroyed with the scene, its state with it
    SUCCEED();
}

TEST_F(LuaManagerTest, ScriptFolders) {
    const std::string data = temp().path() + "/vkta/";
    EXPECT_EQ(LuaConst::luaResEncodeDir(), data + "script");
    EXPECT_EQ(LuaConst::luaResDir(), data + "lua");
    // Unlike the two folders above, this one ends with a slash.
    EXPECT_EQ(LuaConst::zbsDir(), data + "lua/mobdebug/");
    EXPECT_EQ(LuaConst::LuaEncodeDirName(), "script");
    EXPECT_EQ(LuaConst::osDir(), "Android");
    EXPECT_TRUE(LuaConst::openLuaSocket);
    EXPECT_FALSE(LuaConst::openZbsDebugger);
}

TEST_F(LuaManagerTest, CachesAreScriptVisible) {
    StartHost();
    Brimwork::LuaManager::fileCaches()["A"] = std::string("bytes");
    // An entry without bytes is still an entry; scripts read it as nil, which gives the "nil" in
    // "bytesnil".
    Brimwork::LuaManager::fileCaches()["Missing"] = std::nullopt;
    EXPECT_EQ(Eval("local c = Brimwork.LuaManager.fileCaches return c.A .. tostring(c.Missing)"), "bytesnil");
    // Setting a key to nil removes the entry instead of storing an empty one, so the count for "A"
    // drops to 0.
    Eval("local c = Brimwork.LuaManager.fileCaches c.A = nil c.B = 'b' Brimwork.LuaManager.fileCaches = c");
    EXPECT_EQ(Brimwork::LuaManager::fileCaches().count("A"), 0u);
    EXPECT_EQ(Brimwork::LuaManager::fileCaches().at("B").value_or(""), "b");
    // The whole cache can be replaced by an ordinary Lua table, nested tables included.
    Eval("Brimwork.LuaManager.tableCaches = { T = { k = 3 } }");
    EXPECT_EQ(Eval("return Brimwork.LuaManager.tableCaches.T.k"), "3");
}

TEST_F(LuaManagerTest, LuaHelperMembers) {
    StartHost();
    EXPECT_EQ(Eval("return Brimwork.LuaHelper.GetType('Brimwork.Util').FullName"), "Brimwork.Util");
    EXPECT_EQ(Eval("return tostring(Brimwork.LuaHelper.GetType('No.Such'))"), "nil");
    EXPECT_EQ(Eval("return Brimwork.LuaHelper.GetType('Brimwork.LuaManager').BaseType.FullName"), "Manager");
    EXPECT_EQ(Eval("return tostring(Brimwork.LuaHelper.Errors())"), "nil");

    vtest::LogCapture log;
    // Lua turns \0 into a zero byte, so the data is a, b, zero, c. A length of 4 shows it is not
    // cut at the zero.
    Eval("got = nil Brimwork.LuaHelper.OnCallLuaFunc('ab\\0c', function(d) got = #d end)");
    EXPECT_EQ(Eval("return got"), "4");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "OnCallLuaFunc length:>>4"));
    // The length is counted in UTF-16 units: two for the character outside the basic plane.
    Eval("Brimwork.LuaHelper.OnJsonCallFunc('中文\\240\\159\\152\\128', function(t) got = t end)");
    // One unit for each of the two Chinese characters plus two for the last one makes 4, although
    // the text is 10 bytes long in UTF-8. The spelling "lenght" is part of the logged message and
    // must match.
    EXPECT_TRUE(
        log.containsAt(engine::LogLevel::Warning, "OnJsonCallback data:>>中文\xF0\x9F\x98\x80 lenght:>>4"));
    EXPECT_EQ(Eval("return got"), "中文\xF0\x9F\x98\x80");
    // Without a function to call, the message is still logged and nothing is raised.
    Eval("Brimwork.LuaHelper.OnJsonCallFunc('x', nil)");
    EXPECT_TRUE(log.contains("OnJsonCallback data:>>x lenght:>>1"));
}

TEST_F(LuaManagerTest, LuaLoggerWritesNothing) {
    StartHost();
    // Capturing begins after the start, which writes log lines of its own and would spoil the
    // check for an empty log.
    vtest::LogCapture log;
    Ostrel::LuaLogger().Log("message", "stack", 2);
    Eval("Ostrel.LuaLogger.New():Log('message', 'stack', 2)");
    EXPECT_TRUE(log.texts().empty()) << log.all();
}

} // namespace
