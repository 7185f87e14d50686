// The version files "check" and "pack".
#include <optional>
#include <string>
#include <vector>

#include "content/VersionFile.h"
#include "support/TestSupport.h"

using Brimwork::VersionFile;

namespace {

// A CR, an LF or the pair ends a line, and a final line end adds no empty one: "h1\n1.2.3\n" gives
// two lines. The version fallback is for a missing second line only; an empty one is returned as
// it is. Forcing needs a third line of exactly "1", so "1 " does not count.
TEST(VersionFileTest, ParseTable) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        std::optional<std::string> hashId;
        std::string version; // with the fallback "9.9.9"
        bool force;
    };
    const Case cases[] = {
        {"", {}, std::nullopt, "9.9.9", false},
        {"h1", {"h1"}, "h1", "9.9.9", false},
        {"h1\n1.2.3\n", {"h1", "1.2.3"}, "h1", "1.2.3", false},
        {"h1\r\n1.2.3\r\n1\r\nhttps://x/app.apk\r\n",
         {"h1", "1.2.3", "1", "https://x/app.apk"},
         "h1",
         "1.2.3",
         true},
        {"h1\r1.2.3\r0", {"h1", "1.2.3", "0"}, "h1", "1.2.3", false},
        {"\n1.2.3\n", {"", "1.2.3"}, "", "1.2.3", false},
        {"h\n1.0.0\n1 \n", {"h", "1.0.0", "1 "}, "h", "1.0.0", false},
        {"h\n\n\n", {"h", "", ""}, "h", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VersionFile f = VersionFile::Parse(c.text);
        EXPECT_EQ(f.lines(), c.lines);
        EXPECT_EQ(f.HashId(), c.hashId);
        EXPECT_EQ(f.VersionOr("9.9.9"), c.version);
        EXPECT_EQ(f.ForceUpdate(), c.force);
    }
    // The address is the fourth line, and a shorter file has none.
    EXPECT_EQ(VersionFile::Parse("a\nb\nc\nhttps://x\n").AppUrl(), "https://x");
    EXPECT_EQ(VersionFile::Parse("a\nb\n").AppUrl(), std::nullopt);
}

// Load gives no value for a missing path or a folder, but an empty file does load, with no lines.
TEST(VersionFileTest, SaveLoadAndMissingFile) {
    vtest::TempDir dir;
    EXPECT_FALSE(VersionFile::Load(dir.file("check")).has_value());
    EXPECT_FALSE(VersionFile::Load(dir.path()).has_value()); // a folder is not a version file

    ASSERT_TRUE(VersionFile::Save(dir.file("check"), "abc\n1.60.2\n"));
    std::optional<VersionFile> f = VersionFile::Load(dir.file("check"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->HashId(), "abc");
    EXPECT_EQ(f->VersionOr("1.0.0"), "1.60.2");

    // Saving over the file replaces its content whole; the old "abc" must not survive.
    ASSERT_TRUE(VersionFile::Save(dir.file("check"), ""));
    f = VersionFile::Load(dir.file("check"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->HashId(), std::nullopt);
    EXPECT_EQ(f->VersionOr("1.0.0"), "1.0.0");
}

} // namespace
