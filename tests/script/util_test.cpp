// The script utility library: paths by platform, digests, files (atomic saves), conversions,
// random overload choice, scene helpers, IsDestroyed and script calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/AtomicFile.h"
#include "engine/core/Application.h"
#include "engine/system/Clipboard.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "lua/Error.h"
#include "luamgr_fixture.h"
#include "script/Util.h"

namespace {

using Brimwork::Util;
using engine::Platform;

// The host is not started by SetUp, so tests of the C++ functions run without Lua and those that
// go through scripts call StartHost first. The file helpers work below the test's temporary
// folder.
class UtilTest : public stest::ScriptHostTest {
protected:
    // The fault hook and the platform belong to the process, not to the test, so they are put back
    // even when a test stops early; a hook left in place would make the next test's saves fail.
    void TearDown() override {
        Brimwork::AtomicFile::SetFaultHook(nullptr);
        engine::Application::settings().platform = Platform::LinuxDesktop;
        ScriptHostTest::TearDown();
    }
    std::string data() { return temp().path() + "/vkta/"; }
};

TEST_F(UtilTest, PathsByPlatform) {
    auto& s = engine::Application::settings();
    s.dataPath = "/app/data";
    s.streamingAssetsPath = "/app/data/StreamingAssets";
    const std::string p = temp().path();
    // Android reads its content from inside the app archive, hence the jar: form. Windows differs
    // twice: its data folder is a fixed c:/ path that ignores p, and its relative path points at
    // the streaming assets instead of the data folder.
    struct Case {
        Platform platform;
        std::string dataPath, tempPath, content, relative;
    } cases[] = {
        {Platform::LinuxDesktop, p + "/vkta/", p + "/vkta/temp/", "/app/data/StreamingAssets/",
         "file:///" + p + "/vkta/"},
        {Platform::Android, p + "/vkta/", p + "/vkta/temp/", "jar:file:///app/data!/assets/",
         "file:///" + p + "/vkta/"},
        {Platform::IOS, p + "/vkta/", p + "/vkta/temp/", "/app/data/Raw/", "file:///" + p + "/vkta/"},
        {Platform::WindowsDesktop, "c:/vkta/", "c:/vkta/temp/", "/app/data/StreamingAssets/",
         "file:///app/data/StreamingAssets/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::Application::PlatformName(c.platform));
        s.platform = c.platform;
        EXPECT_EQ(Util::DataPath(), c.dataPath);
        EXPECT_EQ(Util::TempDataPath(), c.tempPath);
        EXPECT_EQ(Util::AppContentPath(), c.content);
        EXPECT_EQ(Util::GetRelativePath(), c.relative);
    }
}

TEST_F(UtilTest, Digests) {
    struct Case {
        std::string text, md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::md5(c.text), c.md5) << c.text;
        vtest::WriteFile(temp().file("f"), c.text);
        EXPECT_EQ(Util::md5file(temp().file("f")), c.md5) << c.text;
    }
    // FAIL returns from the test and does not throw, so the handler sees just the exception of
    // md5file. rfind with position 0 checks the beginning of the message.
    try {
        Util::md5file(temp().file("missing"));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
    }
    // A script sees the same text, as it stands.
    StartHost();
    // The wanted prefix is 22 characters long, hence sub(1, 22). A chunk name and line number put
    // in front by Lua would shift it and fail the check.
    EXPECT_EQ(Eval("local ok, e = pcall(Brimwork.Util.md5file, '" + temp().file("missing") +
                   "') return e:sub(1, 22)"),
              "md5file() fail, error:");
}

TEST_F(UtilTest, FilesUnderTheDataFolder) {
    vtest::LogCapture log;
    // The explicit length 3 keeps the zero byte and the b behind it; built from the literal alone,
    // the string would end after a.
    Util::SaveByteFile("bytes.bin", std::string("a\0b", 3)); // makes the data folder
    EXPECT_TRUE(log.contains("SaveByteFile:" + data() + "bytes.bin"));
    EXPECT_EQ(Util::LoadByteFile("bytes.bin").value_or(""), std::string("a\0b", 3));
    EXPECT_FALSE(Util::LoadByteFile("").has_value());
    EXPECT_FALSE(Util::LoadByteFile("none.bin").has_value());
    EXPECT_THROW(Util::SaveByteFile("sub/x.bin", "x"), std::exception); // subfolders are not made

    Util::SaveTextFile("t.txt", "中文 text");
    EXPECT_TRUE(log.contains("SaveTextFile:" + data() + "t.txt"));
    EXPECT_EQ(vtest::ReadFile(data() + "t.txt"), "中文 text"); // no byte-order mark
    EXPECT_EQ(Util::LoadTextFile("t.txt").value_or(""), "中文 text");
    EXPECT_TRUE(log.contains("LoadTextFile readall:" + data() + "t.txt"));
    EXPECT_FALSE(Util::LoadTextFile("gone.txt").has_value());
    EXPECT_THROW(Util::SaveTextFile("sub/t.txt", "x"), std::exception);

    EXPECT_TRUE(Util::FileExists("t.txt"));
    Util::DeleteFile("t.txt");
    // The second call finds no file and must pass quietly.
    Util::DeleteFile("t.txt");
    EXPECT_FALSE(Util::FileExists("t.txt"));
    // Unlike the Load functions, which take a name within the data folder and give an empty
    // optional for a missing file, GetFileText takes a full path and throws.
    EXPECT_EQ(Util::GetFileText(data() + "bytes.bin"), std::string("a\0b", 3));
    EXPECT_THROW(Util::GetFileText(data() + "gone.txt"), std::exception);
}

TEST_F(UtilTest, FailedSavesKeepThePreviousContent) {
    Util::SaveTextFile("keep.txt", "old text");
    Util::SaveByteFile("keep.bin", "old bytes");
    // The hook returns true for any path, which makes the saves fail before the old files are
    // replaced. Both files were written beforehand, so there is content to lose.
    Brimwork::AtomicFile::SetFaultHook([](const std::string&) { return true; });
    EXPECT_THROW(Util::SaveTextFile("keep.txt", "new"), std::exception);
    EXPECT_THROW(Util::SaveByteFile("keep.bin", "new"), std::exception);
    Brimwork::AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(vtest::ReadFile(data() + "keep.txt"), "old text");
    EXPECT_EQ(vtest::ReadFile(data() + "keep.bin"), "old bytes");
    // A failed save must also clear away its partial file, recognised by ".part-" in its name.
    for (const auto& entry : std::filesystem::directory_iterator(data())) {
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    }
}

TEST_F(UtilTest, ConversionsRoundHalfToEven) {
    StartHost();
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Float rounds the same way to
    // two decimals: 0.125 is 12.5 hundredths and gives 0.12, 0.375 is 37.5 and gives 0.38. Both
    // inputs are exact in binary, so they are true ties. Uid returns what follows the last
    // underscore, or the whole text without one.
    struct Case {
        const char* expr;
        const char* want;
    } cases[] = {
        {"Brimwork.Util.Int(2.5)", "2"},
        {"Brimwork.Util.Int(3.5)", "4"},
        {"Brimwork.Util.Int(-2.5)", "-2"},
        {"Brimwork.Util.Int(2.6)", "3"},
        {"Brimwork.Util.Int('42')", "42"},
        {"Brimwork.Util.Int(true)", "1"},
        {"Brimwork.Util.Long(4294967296.5)", "4294967296"},
        // A 32-bit float reaches the scripts widened: 0.12f, shown with 7 digits.
        {"string.format('%.7g', Brimwork.Util.Float(0.125))", "0.12"},
        {"string.format('%.7g', Brimwork.Util.Float(0.375))", "0.38"},
        {"Brimwork.Util.Float('1.5')", "1.5"},
        {"Brimwork.Util.Float(2)", "2"},
        {"Brimwork.Util.Uid('a_b_c')", "c"},
        {"Brimwork.Util.Uid('abc')", "abc"},
        {"Brimwork.Util.Uid('abc_')", ""},
        {"Brimwork.Util.GetAllAdditional()", "31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("return tostring(") + c.expr + ")"), c.want) << c.expr;
    }
    EXPECT_EQ(Util::Float(0.125), 0.12f);
    EXPECT_EQ(Util::Float(0.375), 0.38f);
    EXPECT_EQ(Util::Float(-0.125), -0.12f);
    // Refused input: 3e10 is beyond the 32-bit range, 0/0 is not a number, and text must hold a
    // whole number. So '2.5' as text fails while the number 2.5 is rounded.
    for (const char* bad : {"Brimwork.Util.Int(3e10)", "Brimwork.Util.Int('2.5')", "Brimwork.Util.Int('x')",
                            "Brimwork.Util.Int(0/0)"}) {
        EXPECT_THROW(Eval(std::string("return ") + bad), lua::Error) << bad;
    }
}

TEST_F(UtilTest, RandomTakesTheIntegerFormForWholeNumbers) {
    StartHost();
    // A random result can be right by luck, so the draws are repeated. The float form would almost
    // surely betray itself within 50 rounds by returning something like 2.4 where 2 is expected.
    for (int i = 0; i < 50; ++i) {
        // Integer form: the upper bound is excluded.
        EXPECT_EQ(Eval("return Brimwork.Util.Random(2, 3)"), "2");
        EXPECT_EQ(Eval("return Brimwork.Util.Random(0, 1.0)"), "0"); // 1.0 is a whole number
        // Float form: both bounds included.
        const double f = std::stod(Eval("return Brimwork.Util.Random(2, 2.5)"));
        EXPECT_GE(f, 2.0);
        EXPECT_LE(f, 2.5);
    }
    EXPECT_EQ(Eval("return Brimwork.Util.Random(0.5, 0.5)"), "0.5");
}

TEST_F(UtilTest, SceneHelpersAndIsDestroyed) {
    StartHost();
    Eval(R"(
        root = GameObject.New('Root')
        local a = GameObject.New('A') a.transform:SetParent(root.transform)
        local b = GameObject.New('B') b.transform:SetParent(a.transform)
        local c = GameObject.New('C') c.transform:SetParent(root.transform)
        gone = GameObject.New('Gone')
    )");
    EXPECT_EQ(Eval("return Brimwork.Util.Child(root, 'A/B').name"), "B");
    EXPECT_EQ(Eval("return Brimwork.Util.Child(root.transform, 'C').name"), "C");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.Child(root, 'Z'))"), "nil");
    // Peer searches among the siblings: from A it goes up to Root and finds C. Root has no parent,
    // so the next call gives nil.
    EXPECT_EQ(Eval("return Brimwork.Util.Peer(Brimwork.Util.Child(root, 'A'), 'C').name"), "C");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.Peer(root, 'A'))"), "nil");

    Eval("GameObject.DestroyImmediate(gone)");
    // The Lua variable still refers to the destroyed object, which is the case that gives true.
    // nil and a plain table never were scene objects and give false, so the check does not replace
    // a test for nil.
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.IsDestroyed(gone))"), "true");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.IsDestroyed(root))"), "false");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.IsDestroyed(nil))"), "false");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.IsDestroyed({}))"), "false");

    Eval("Brimwork.Util.ClearChild(root.transform)");
    // The count is read after a frame, as the children need not be gone when ClearChild returns.
    Step();
    EXPECT_EQ(Eval("return root.transform.childCount"), "0");
    Eval("Brimwork.Util.ClearChild(nil)");
}

TEST_F(UtilTest, GetActiveGivesTheToggleThatIsOn) {
    EXPECT_EQ(Util::GetActive(nullptr), nullptr);
    engine::SceneObject* groupObject = engine::SceneObject::Create("Group");
    auto* group = groupObject->AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    for (const char* name : {"T0", "T1", "T2"}) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        auto* t = o->AddComponent<engine::Toggle>();
        t->setGroup(group);
        toggles.push_back(t);
    }
    toggles[1]->setIsOn(true);
    EXPECT_EQ(Util::GetActive(group), toggles[1]);
    group->SetAllTogglesOff();
    EXPECT_EQ(Util::GetActive(group), nullptr);
}

TEST_F(UtilTest, ListsClipboardEnvironmentAndLogs) {
    StartHost();
    EXPECT_EQ(Eval("local l = Brimwork.Util.ToListString({'a', 'b'}) return #l .. l[1] .. l[2]"), "2ab");
    EXPECT_THROW(Eval("return Brimwork.Util.ToListString({'a', 5})"), lua::Error);
    Eval("Brimwork.Util.Copy('copied')");
    EXPECT_EQ(engine::Clipboard::GetText(), "copied");
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.CheckEnvironment()) .. Brimwork.Util.CheckRuntimeFile()"),
              "true0");
    EXPECT_EQ(Eval("return Brimwork.Util.OpenFilePanel('txt')"), "");
    Eval("Brimwork.Util.Fps = 30");
    EXPECT_EQ(Util::Fps, 30);
    // A carrier connection counts as available but not as Wi-Fi, so the two joined values read
    // "truefalse".
    engine::Application::settings().reachability = engine::Reachability::Carrier;
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.NetAvailable) .. tostring(Brimwork.Util.IsWifi)"),
              "truefalse");
    engine::Application::settings().reachability = engine::Reachability::None;
    EXPECT_EQ(Eval("return tostring(Brimwork.Util.NetAvailable)"), "false");

    vtest::LogCapture log;
    Eval("Brimwork.Util.Log('i') Brimwork.Util.LogWarning('w') Brimwork.Util.LogError('e')");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "i"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "w"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "e"));
    // A quarter turn about y (w = cos 45°, y = sin 45°) takes +x to -z.
    EXPECT_EQ(Eval("local s = math.sqrt(0.5) local p = Brimwork.Util.RotatePoint(Quaternion.New(0, s, 0, s), "
                   "Vector3.New(1, 0, 0)) return string.format('%.3f %.3f %.3f', p.x, p.y, p.z)"),
              "0.000 0.000 -1.000");
    EXPECT_EQ(Eval("local v = Brimwork.Util.ScreenSize() return v.x .. 'x' .. v.y"), "1280x720");
    const double now = std::stod(Eval("return Brimwork.Util.GetTime()"));
    // The time is in milliseconds: 1.6e12 of them after 1970 fall in September 2020. A value in
    // seconds would be a thousand times smaller and fail.
    EXPECT_GT(now, 1.6e12);
}

TEST_F(UtilTest, CallMethodWithoutHostOrFunction) {
    // Has to run before StartHost. Without a host both calls give an empty result rather than an
    // error, so C++ code may use them before Lua is up.
    EXPECT_FALSE(Util::CallMethod("Game", "OnInitOK").has_value()); // no Lua manager yet
    EXPECT_FALSE(Util::GetMethod("Game", "OnInitOK").valid());
    Plain("Logic/Game.lua", "Game = { OnInitOK = function(a) return a * 2 end }");
    StartHost();
    host()->DoFile("Logic/Game");
    auto r = Util::CallMethod("Game", "OnInitOK", {21});
    // Fatal, because the next line dereferences the optional. The script doubles its argument, so
    // 21 gives 42, which shows that the argument went in and the first result came out.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ((*r)[0].ToNumber(), 42);
    EXPECT_FALSE(Util::CallMethod("Game", "Missing").has_value());
    EXPECT_TRUE(Util::GetMethod("Game", "OnInitOK").isFunction());
}

} // namespace
