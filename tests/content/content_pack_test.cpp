// vkta-pack's output read back the way the client reads it.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "content/AppConst.h"
#include "content/FileDigest.h"
#include "content/SqliteError.h"
#include "content/SqliteService.h"
#include "content/VersionFile.h"
#include "engine/core/Log.h"
#include "engine/web/PackageReader.h"
#include "support/TestSupport.h"

#ifndef VKTA_PACK_EXE
// Used when the build passes no path. A bare name makes the shell look the tool up in PATH.
#define VKTA_PACK_EXE "vkta-pack"
#endif

using Brimwork::FileDigest;
using Brimwork::VersionFile;
using Ostrel::ResTable;
using Ostrel::SqliteService;

namespace fs = std::filesystem;

namespace {

// Each test runs the packer as a separate process over a small source tree and then reads the
// result with the content classes: SqliteService for the index, VersionFile for the version files
// and PackageReader for the zip. Packer and reader thus have to agree on key, layout and naming,
// with no state shared between them except the files.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(std::getenv("VKTA_TEST_LOG") != nullptr);
        src = dir.file("src");
        vtest::WriteFile(src + "/lua/Main.lua", "function Main() end\n");
        vtest::WriteFile(src + "/lua/Logic/Game.lua", "Game = {}\n");
        // Two script paths with equal bytes let the package test see that both rows point at one
        // stored file.
        vtest::WriteFile(src + "/lua/Copy.lua", "Game = {}\n"); // same content as Game.lua
        vtest::WriteFile(src + "/data/it's \"quoted\".txt", "hostile name");
        vtest::WriteFile(src + "/bundles/lang/zh.po", "msgid \"a\"\nmsgstr \"b\"\n");
    }

    // Runs vkta-pack with `args`, stdout and stderr to a file; returns the exit status.
    int Pack(const std::string& args) {
        // The shell splits this line, so callers put single quotes around each path in `args`, and
        // a path containing a single quote would break it. The redirection truncates out.log,
        // which therefore holds the output of the latest run alone.
        const std::string cmd =
            std::string("'") + VKTA_PACK_EXE + "' " + args + " >'" + dir.file("out.log") + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        // A process ended by a signal has no exit status. It comes back as -1, which counts as a
        // failure in the checks for both zero and non-zero.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    static std::map<std::string, ResTable>
    ReadIndex(const std::string& path, const std::string& key = Brimwork::AppConst::IndexKey()) {
        SqliteService db("index", key, path, SqliteService::OpenMode::ReadOnly);
        std::map<std::string, ResTable> rows;
        for (const ResTable& r : db.GetResTables().ToList()) {
            // Rows are keyed by Url, so two rows with the same Url would collapse into one and the
            // size checks below would come out short.
            rows[r.Url] = r;
        }
        return rows;
    }

    vtest::TempDir dir;
    std::string src;
};

TEST_F(PackTest, PackageFolderZipAndServerReadBack) {
    const std::string out = dir.file("pkg");
    // One run produces three outputs, the folder, the zip and the server tree, so the loop below
    // can hold them against the same index rows.
    ASSERT_EQ(Pack("package '" + src + "' '" + out + "' --hash-id h-1.2 --app-version 1.2.3 --zip '" +
                   dir.file("app.zip") + "' --server '" + dir.file("srv") + "'"),
              0)
        << vtest::ReadFile(dir.file("out.log"));

    std::optional<VersionFile> check = VersionFile::Load(out + "/check");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->lines(), (std::vector<std::string>{"h-1.2", "1.2.3"}));

    std::map<std::string, ResTable> rows = ReadIndex(out + "/index");
    ASSERT_EQ(rows.size(), 6u); // four files, the bundle "lang" and the manifest bundle
    EXPECT_EQ(rows.count("bundles/lang"), 1u);
    EXPECT_EQ(rows.count("bundles/bundles"), 1u);
    // Scripts are stored under the digest of their content. Game.lua and Copy.lua have equal
    // bytes, so their two rows share one UnpackUrl while keeping separate Urls.
    const std::string gameMd5 = FileDigest::Md5Hex("Game = {}\n");
    EXPECT_EQ(rows["lua/Logic/Game.lua"].UnpackUrl, "script/" + gameMd5 + ".lua");
    EXPECT_EQ(rows["lua/Copy.lua"].UnpackUrl, "script/" + gameMd5 + ".lua");
    EXPECT_EQ(rows["lua/Main.lua"].Name, "Main.lua");
    // operator[] adds an empty row if the Url is missing, so a lost row shows up as failed
    // comparisons on the next two lines and not as a crash.
    const ResTable& odd = rows["data/it's \"quoted\".txt"];
    EXPECT_EQ(odd.UnpackUrl, "data/it's \"quoted\".txt");
    // "hostile name" is 12 bytes: seven letters, a space and four letters.
    EXPECT_EQ(odd.Size, 12);
    for (const auto& [url, row] : rows) {
        SCOPED_TRACE(url);
        // The row's digest is compared with the bytes in three places: the folder, the server tree
        // under 1.60/h-1.2, and the zip entry below assets/.
        EXPECT_EQ(FileDigest::Md5File(out + "/" + row.UnpackUrl), row.Md5);
        EXPECT_EQ(FileDigest::Md5File(dir.file("srv/1.60/h-1.2/" + row.UnpackUrl)), row.Md5);
        std::string bytes;
        std::string error;
        // In this URL form the part before "!/" names the archive and the rest is the entry inside
        // it.
        ASSERT_TRUE(engine::web::PackageReader::ReadAll(
            "jar:file://" + dir.file("app.zip") + "!/assets/" + row.UnpackUrl, bytes, error))
            << error;
        EXPECT_EQ(FileDigest::Md5Hex(bytes), row.Md5);
    }
    SqliteService db("index", Brimwork::AppConst::IndexKey(), out + "/index",
                     SqliteService::OpenMode::ReadOnly);
    // The hash id is also kept inside the index, so it can be compared without the separate check
    // file.
    EXPECT_EQ(db.GetResInfo("HashId")->Value, "h-1.2");

    // The update server's folder: a four-line version file and the same index.
    check = VersionFile::Load(dir.file("srv/check"));
    ASSERT_TRUE(check);
    ASSERT_EQ(check->lines().size(), 4u);
    EXPECT_EQ(check->HashId(), "h-1.2");
    // The fallback is an empty string, so a version line that was not found could not pass for
    // 1.2.3.
    EXPECT_EQ(check->VersionOr(""), "1.2.3");
    EXPECT_FALSE(check->ForceUpdate());
    EXPECT_EQ(ReadIndex(dir.file("srv/1.60/h-1.2/index")).size(), 6u);

    std::string zipCheck;
    std::string error;
    ASSERT_TRUE(engine::web::PackageReader::ReadAll("jar:file://" + dir.file("app.zip") + "!/assets/check",
                                                    zipCheck, error));
    EXPECT_EQ(zipCheck, "h-1.2\n1.2.3\n");
    engine::web::PackageReader::CloseArchives();

    // Nothing half-written is left anywhere.
    for (auto& e : fs::recursive_directory_iterator(dir.path())) {
        // A name containing ".part-" marks a write that did not finish. The walk covers the
        // source, the package and the server tree alike.
        EXPECT_EQ(e.path().string().find(".part-"), std::string::npos) << e.path();
    }
}

TEST_F(PackTest, IndexCommandKeysAndRefusals) {
    ASSERT_EQ(Pack("index '" + src + "' '" + dir.file("idx") + "' --key other"), 0)
        << vtest::ReadFile(dir.file("out.log"));
    EXPECT_TRUE(fs::exists(dir.file("idx/index")));
    EXPECT_TRUE(fs::exists(dir.file("idx/check")));
    EXPECT_FALSE(fs::exists(dir.file("idx/script"))); // the index alone: no files copied
    // The index command lists the same six entries as a full package, although it copies none of
    // the files.
    EXPECT_EQ(ReadIndex(dir.file("idx/index"), "other").size(), 6u);
    EXPECT_THROW(ReadIndex(dir.file("idx/index")), Ostrel::SqliteError);
    // Without --hash-id the id comes from the content: same files, same id.
    ASSERT_EQ(Pack("index '" + src + "' '" + dir.file("idx2") + "'"), 0);
    // The two runs also differ in their key ("other" and the default), so equal ids show that the
    // key plays no part in the id.
    EXPECT_EQ(VersionFile::Load(dir.file("idx/check"))->HashId(),
              VersionFile::Load(dir.file("idx2/check"))->HashId());

    // The four refusals are a hash id that steps to a parent folder, a version with two parts
    // where three are needed, an output folder inside the source tree, and a source that does not
    // exist.
    const std::string refused[] = {
        "package '" + src + "' '" + dir.file("bad1") + "' --hash-id ../up",
        "package '" + src + "' '" + dir.file("bad2") + "' --app-version 1.2",
        "package '" + src + "' '" + src + "/inside'",
        "package '" + dir.file("nope") + "' '" + dir.file("bad3") + "'",
    };
    for (const std::string& args : refused) {
        SCOPED_TRACE(args);
        EXPECT_NE(Pack(args), 0);
    }
    // A refused run must not leave a check file, because a folder with one would look like a
    // finished package.
    EXPECT_FALSE(fs::exists(dir.file("bad1/check")));
    EXPECT_FALSE(fs::exists(dir.file("bad2/check")));
    EXPECT_FALSE(fs::exists(src + "/inside"));

    // Added last on purpose: the file stays in the source tree, and further runs over it would be
    // refused as well.
    vtest::WriteFile(src + "/a:b.txt", "x"); // a name the client would refuse
    EXPECT_NE(Pack("package '" + src + "' '" + dir.file("bad4") + "'"), 0);
    EXPECT_NE(vtest::ReadFile(dir.file("out.log")).find("colon"), std::string::npos);
}

} // namespace
