// Data-folder paths by platform, the safe-path checks for index rows and hash ids, and replacing
// writes.
#include <filesystem>
#include <string>

#include "content/AtomicFile.h"
#include "content/DataFolder.h"
#include "content/SafePath.h"
#include "support/TestSupport.h"

using Brimwork::AtomicFile;
using Brimwork::DataFolder;
using Brimwork::SafePath;
using engine::Platform;

namespace {

// DataFolder reads the engine's settings at the time of each call, so the test can move from one
// platform to the next by changing fields, without restarting anything.
class DataFolderTest : public vtest::EngineTest {};

// The platform and the next three texts are the settings put in; the last three are the paths
// expected out.
struct FolderCase {
    Platform platform;
    const char* persistent;
    const char* data;
    const char* streaming;
    const char* dataPath;
    const char* tempPath;
    const char* contentPath;
};

TEST_F(DataFolderTest, PathsFollowThePlatform) {
    // The rows show which setting wins. A given streaming path replaces the one built from the
    // data path, and a persistent path that already ends in a slash gains no second one. The Mac
    // editor puts its data next to Assets ("/Users/x/proj/vkta/"), and Windows uses a fixed folder
    // whatever the persistent path is.
    const FolderCase cases[] = {
        {Platform::LinuxDesktop, "/home/u/.local/share", "/opt/vkta/res", "/pkg",
         "/home/u/.local/share/vkta/", "/home/u/.local/share/vkta/temp/", "/pkg/"},
        {Platform::LinuxDesktop, "/p/", "/opt/res", "", "/p/vkta/", "/p/vkta/temp/",
         "/opt/res/StreamingAssets/"},
        {Platform::Android, "/data/files", "/app/base.apk", "", "/data/files/vkta/", "/data/files/vkta/temp/",
         "jar:file:///app/base.apk!/assets/"},
        {Platform::IOS, "/var/docs", "/var/app/Data", "", "/var/docs/vkta/", "/var/docs/vkta/temp/",
         "/var/app/Data/Raw/"},
        {Platform::MacEditor, "/p", "/Users/x/proj/Assets", "", "/Users/x/proj/vkta/",
         "/Users/x/proj/vkta/temp/", "/Users/x/proj/Assets/StreamingAssets/"},
        {Platform::WindowsDesktop, "/p", "/w/Data", "", "c:/vkta/", "c:/vkta/temp/",
         "/w/Data/StreamingAssets/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(engine::Application::PlatformName(c.platform));
        auto& s = engine().settings();
        // The platform and the three paths are set for every row, even when empty, so that nothing
        // carries over from the row before.
        s.platform = c.platform;
        s.persistentDataPath = c.persistent;
        s.dataPath = c.data;
        s.streamingAssetsPath = c.streaming;
        EXPECT_EQ(DataFolder::DataPath(), c.dataPath);
        EXPECT_EQ(DataFolder::TempDataPath(), c.tempPath);
        EXPECT_EQ(DataFolder::AppContentPath(), c.contentPath);
        EXPECT_EQ(DataFolder::File("index"), std::string(c.dataPath) + "index");
    }
}

TEST(SafePathTest, UnpackUrlTable) {
    struct Case {
        std::string path;
        bool ok;
    };
    // A path is judged by its segments: ".." is refused as a whole segment, while "..a" and "a..b"
    // are ordinary names. Backslashes, colons, an embedded zero byte, a leading slash and a
    // trailing slash are refused too. The zero-byte row passes its length, since a plain literal
    // would stop at "a".
    const Case cases[] = {
        {"a.txt", true},
        {"script/0123abcd.lua", true},
        {"bundles/ui/x.pakdex", true},
        {"a/./b", true},
        {"a//b", true},
        {"..a", true},
        {"a..b/c", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../b", false},
        {"a/b/..", false},
        {"a\\b", false},
        {"..\\x", false},
        {"c:x", false},
        {"C:/x", false},
        {std::string("a\0b", 3), false},
        {"dir/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SafePath::IsSafeRelative(c.path), c.ok);
        // The sentinel shows that a refused path leaves the output argument unchanged, so callers
        // have to look at the return value before using it.
        std::string out = "untouched";
        std::string why;
        EXPECT_EQ(SafePath::Resolve("/data/vkta/", c.path, out, &why), c.ok);
        if (c.ok) {
            EXPECT_TRUE(out.starts_with("/data/vkta/")) << out;
        } else {
            EXPECT_EQ(out, "untouched");
            EXPECT_FALSE(why.empty());
        }
    }
    std::string out;
    EXPECT_TRUE(SafePath::Resolve("/data/vkta", "a/./b//c.txt", out));
    // A base without a final slash is given one, and "." and empty segments are dropped while
    // joining.
    EXPECT_EQ(out, "/data/vkta/a/b/c.txt");
    // The base has to be absolute, however harmless the relative part is.
    EXPECT_FALSE(SafePath::Resolve("relative/base", "a.txt", out));
}

TEST(SafePathTest, HashIdTable) {
    // The packer uses a hash id as a folder name on the server tree, so it has to be one plain
    // path segment. Dots are fine inside an id, but "." and ".." alone are not.
    const std::pair<const char*, bool> cases[] = {
        {"a1b2c3", true}, {"v1.2_rc-3", true}, {"", false},     {".", false},   {"..", false},
        {"a/b", false},   {"a b", false},      {"a\\b", false}, {"a:b", false}, {"%2e%2e", false},
    };
    for (auto [id, ok] : cases) {
        EXPECT_EQ(SafePath::IsValidHashId(id), ok) << id;
    }
}

TEST(AtomicFileTest, ReplacesWholeFilesAndKeepsTheOldOneOnFailure) {
    vtest::TempDir dir;
    const std::string path = dir.file("check");
    ASSERT_TRUE(AtomicFile::Write(path, "one\n"));
    ASSERT_TRUE(AtomicFile::Write(path, "two\n"));
    EXPECT_EQ(vtest::ReadFile(path), "two\n");

    // The hook sees the target path and makes the operation fail by returning true. It matches the
    // final name, not a temporary one.
    AtomicFile::SetFaultHook([](const std::string& p) { return p.ends_with("/check"); });
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(path, "three\n", &error));
    EXPECT_FALSE(error.empty());
    // Copy goes through the same hook as Write. Source and target are the same file here, so a
    // copy that emptied its target first would lose the content checked below.
    EXPECT_FALSE(AtomicFile::Copy(path, path, &error));
    // The hook is shared by the whole process and has to be cleared, or later writes to a file of
    // that name would fail too.
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(vtest::ReadFile(path), "two\n");

    ASSERT_TRUE(AtomicFile::Copy(path, dir.file("pack")));
    EXPECT_EQ(vtest::ReadFile(dir.file("pack")), "two\n");
    // A missing parent folder is an error; Write does not create it.
    EXPECT_FALSE(AtomicFile::Write(dir.file("missing/folder/x"), "x", &error));
    EXPECT_FALSE(AtomicFile::Copy(dir.file("nope"), dir.file("x"), &error));

    // Nothing but the two files: no temporary names left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    // "check" and "pack" remain. The failed writes and copies above had to clean up after
    // themselves for the count to be 2.
    EXPECT_EQ(entries, 2);
}

} // namespace
