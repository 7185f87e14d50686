// The "file://" loader and the application-package reader (folder and zip archive).
#include "engine/web/Http.h"
#include "engine/web/LocalFile.h"
#include "engine/web/PackageReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

namespace {

using engine::web::Http;
using engine::web::LocalFile;
using engine::web::PackageReader;

// PathOf gives an absolute path, or an empty string when the address does not name a file on this
// machine.
TEST(LocalFileTest, PathOfTakesTheHostsForms) {
    struct Case {
        const char* url;
        const char* path;
    };
    const Case cases[] = {
        {"file:///data/vkta/bundles/ui", "/data/vkta/bundles/ui"},
        {"file:////data/vkta/bundles/ui", "/data/vkta/bundles/ui"}, // "file:///" + an absolute path
        {"file://"
         "/data/x",
         "/data/x"},
        {"FILE:///data/x", "/data/x"},
        {"file://localhost/data/x", "/data/x"},
        {"file:///data/with space/%20x", "/data/with space/%20x"}, // kept as the host wrote it
        {"file:///", "/"},
        {"file://otherhost/data/x", ""},
        {"file://", ""},
        {"http:///data/x", ""},
        {"/data/x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LocalFile::PathOf(c.url), c.path);
    }
    EXPECT_TRUE(LocalFile::IsFileUrl("File:///x"));
    EXPECT_FALSE(LocalFile::IsFileUrl("jar:file:///x.apk!/assets/x"));
    EXPECT_FALSE(LocalFile::IsFileUrl("file:/x"));
}

TEST(LocalFileTest, ReadsWholeFilesAndNamesWhatIsMissing) {
    vtest::TempDir dir;
    // Length 13 covers the nine characters through the newline, the zero, the two high bytes and
    // the literal's own terminator, so the content has a zero byte both inside and at its end.
    std::string content("line one\n\0\xff\xfe", 13);
    vtest::WriteFile(dir.file("data/check"), content);
    std::string out, error;
    ASSERT_TRUE(LocalFile::Read("file:///" + dir.file("data/check"), out, error)) << error;
    EXPECT_EQ(out, content);

    // out still holds the content of the read above, so finding it empty shows that a failed read
    // clears it.
    EXPECT_FALSE(LocalFile::Read("file:///" + dir.file("data/none"), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("file not found: " + dir.file("data/none")), std::string::npos) << error;

    // A folder exists but cannot be read as a file, so it gets its own message and not "file not
    // found".
    EXPECT_FALSE(LocalFile::Read("file:///" + dir.file("data"), out, error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;

    EXPECT_FALSE(LocalFile::Read("file://otherhost/x", out, error));
    EXPECT_FALSE(error.empty());
}

// A package made by the test: a folder, and the same files in a zip under "assets/".
class PackageTest : public ::testing::Test {
protected:
    // "secret" lies beside pkg, outside the package folder, and gives the climbing names in a
    // later test a real file to reach.
    void SetUp() override {
        vtest::WriteFile(dir_.file("pkg/check"), "hash-1\n1.0.0\n");
        vtest::WriteFile(dir_.file("pkg/lua/main.lua"), "print(1)");
        vtest::WriteFile(dir_.file("secret"), "outside");
        apk_ = dir_.file("app.apk");
        MakeZip(apk_, {{"assets/check", "hash-1\n1.0.0\n"},
                       {"assets/lua/main.lua", "print(1)"},
                       {"assets/empty", ""},
                       {"assets/big", std::string(200000, 'z')}});
    }
    // The reader keeps archives open between calls, beyond the life of one test. They are closed
    // here because TearDown runs before dir_ is destroyed, while the archive's folder still
    // exists.
    void TearDown() override { PackageReader::CloseArchives(); }

    // Returns void because the ASSERT macros need it. A failed assertion leaves just this
    // function, and the calling test goes on. The archive at path is replaced, not extended,
    // because of ZIP_TRUNCATE.
    static void MakeZip(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
        int code = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(zip, nullptr);
        // The folder gets an entry of its own, so the archive really contains the name "assets/"
        // and the reader has to refuse it as a folder, not as something absent.
        ASSERT_GE(zip_dir_add(zip, "assets/", ZIP_FL_ENC_UTF_8), 0);
        // The pairs are bound by reference, so data() points into the caller's list and not into a
        // copy that dies with the loop pass. The final 0 given to zip_source_buffer tells libzip
        // not to free those buffers.
        for (const auto& [name, content] : entries) {
            // zip_close reads the buffers; the entries outlive it
            zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
            ASSERT_NE(source, nullptr);
            // Once added, the source belongs to the archive and needs no separate free.
            ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
        }
        // The archive is written to disk at this point and the handle is released with it.
        ASSERT_EQ(zip_close(zip), 0);
    }

    std::string Jar(const std::string& entry) const { return "jar:file://" + apk_ + "!/" + entry; }

    vtest::TempDir dir_;
    std::string apk_;
};

TEST_F(PackageTest, ReadsFromAFolder) {
    std::string out, error;
    ASSERT_TRUE(PackageReader::ReadAll(dir_.file("pkg/check"), out, error)) << error;
    EXPECT_EQ(out, "hash-1\n1.0.0\n");
    // The same package folder may be named by a plain path or by a file address, and out is
    // replaced by the second read, not appended to.
    ASSERT_TRUE(PackageReader::ReadAll("file:///" + dir_.file("pkg/lua/main.lua"), out, error)) << error;
    EXPECT_EQ(out, "print(1)");
    EXPECT_TRUE(PackageReader::Exists(dir_.file("pkg/check")));
    EXPECT_FALSE(PackageReader::Exists(dir_.file("pkg/index")));
    EXPECT_FALSE(PackageReader::Exists(dir_.file("pkg/lua"))); // a folder is not a file

    EXPECT_FALSE(PackageReader::ReadAll(dir_.file("pkg/index"), out, error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

TEST_F(PackageTest, ReadsFromTheArchive) {
    std::string out, error;
    ASSERT_TRUE(PackageReader::ReadAll(Jar("assets/check"), out, error)) << error;
    EXPECT_EQ(out, "hash-1\n1.0.0\n");
    ASSERT_TRUE(PackageReader::ReadAll(Jar("assets/big"), out, error)) << error;
    EXPECT_EQ(out, std::string(200000, 'z'));
    // An empty entry is a success with no bytes, so callers must use the return value and not the
    // length of out to detect failure.
    ASSERT_TRUE(PackageReader::ReadAll(Jar("assets/empty"), out, error)) << error;
    EXPECT_TRUE(out.empty());
    // the host's form: "jar:file://" + an absolute path
    ASSERT_TRUE(PackageReader::ReadAll("jar:file:///" + apk_ + "!/assets/lua/main.lua", out, error)) << error;
    EXPECT_EQ(out, "print(1)");

    EXPECT_TRUE(PackageReader::Exists(Jar("assets/check")));
    // Three kinds of "no": an absent name, the folder entry that is in the archive, and that
    // folder's name without its slash.
    EXPECT_FALSE(PackageReader::Exists(Jar("assets/index")));
    EXPECT_FALSE(PackageReader::Exists(Jar("assets/")));
    EXPECT_FALSE(PackageReader::Exists(Jar("assets")));
}

TEST_F(PackageTest, MissingEntriesAndArchivesAreClearErrors) {
    // out starts with text so that the check below proves a failed read empties it.
    std::string out = "stale", error;
    EXPECT_FALSE(PackageReader::ReadAll(Jar("assets/index"), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(error, "no entry \"assets/index\" in package archive " + apk_);

    EXPECT_FALSE(
        PackageReader::ReadAll("jar:file://" + dir_.file("none.apk") + "!/assets/check", out, error));
    EXPECT_NE(error.find("package archive not found"), std::string::npos) << error;

    // This file exists but is not a zip, and its message must differ from the one for a missing
    // archive.
    vtest::WriteFile(dir_.file("broken.apk"), "this is not a zip");
    EXPECT_FALSE(
        PackageReader::ReadAll("jar:file://" + dir_.file("broken.apk") + "!/assets/check", out, error));
    EXPECT_NE(error.find("cannot open package archive"), std::string::npos) << error;

    // In order: no "!/" separator, no entry name after it, no archive path before it, and an entry
    // name that starts with a slash. These are rejected for their form, and Exists answers false
    // without an error.
    const std::string malformedAddresses[] = {"jar:file://" + apk_, "jar:file://" + apk_ + "!/",
                                              "jar:file://!/assets/x",
                                              "jar:file://" + apk_ + "!//assets/check"};
    for (const std::string& malformed : malformedAddresses) {
        SCOPED_TRACE(malformed);
        EXPECT_FALSE(PackageReader::ReadAll(malformed, out, error));
        EXPECT_NE(error.find("malformed"), std::string::npos) << error;
        EXPECT_FALSE(PackageReader::Exists(malformed));
    }
}

TEST_F(PackageTest, NamesThatClimbOutAreRefused) {
    // This archive really has an entry "secret" next to "assets/". A reader that resolved
    // "assets/../secret" would find it, so the failure below must come from the name itself.
    MakeZip(dir_.file("evil.apk"), {{"assets/check", "in"}, {"secret", "zip-outside"}});
    const std::string refused[] = {
        Jar("assets/../secret"),    "jar:file://" + dir_.file("evil.apk") + "!/assets/../secret",
        Jar("assets/..\\secret"),   Jar(".."),
        dir_.file("pkg/../secret"), "file:///" + dir_.file("pkg/lua/../../secret"),
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        std::string out, error;
        EXPECT_FALSE(PackageReader::ReadAll(address, out, error));
        // The error has to mention the two dots. A plain "not found" would not show that the name
        // was refused before it was looked up.
        EXPECT_NE(error.find("\"..\""), std::string::npos) << error;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(PackageReader::Exists(address));
    }
    // a name that merely contains dots is fine
    MakeZip(dir_.file("dots.apk"), {{"assets/a..b", "ok"}});
    std::string out, error;
    EXPECT_TRUE(PackageReader::ReadAll("jar:file://" + dir_.file("dots.apk") + "!/assets/a..b", out, error))
        << error;
}

TEST_F(PackageTest, ReplacedArchiveIsReopened) {
    std::string out, error;
    // This read leaves the archive open in the reader. The file is then replaced at the same path
    // without a call to CloseArchives, so the second read must notice the change itself. The new
    // archive differs in size and content from the old one.
    ASSERT_TRUE(PackageReader::ReadAll(Jar("assets/check"), out, error)) << error;
    std::filesystem::remove(apk_);
    MakeZip(apk_, {{"assets/check", "hash-2 and a longer line\n"}});
    ASSERT_TRUE(PackageReader::ReadAll(Jar("assets/check"), out, error)) << error;
    EXPECT_EQ(out, "hash-2 and a longer line\n");
}

// Load hands back a request at once and the outcome is collected after Wait. A missing entry is
// reported through ok() and error() of its request, with bytes() left empty.
TEST_F(PackageTest, LoadsInTheBackground) {
    auto found = PackageReader::Load(Jar("assets/check"));
    auto missing = PackageReader::Load(Jar("assets/index"));
    auto plain = PackageReader::Load(dir_.file("pkg/check"));
    ASSERT_TRUE(found->Wait(5000));
    ASSERT_TRUE(missing->Wait(5000));
    ASSERT_TRUE(plain->Wait(5000));
    EXPECT_TRUE(found->ok()) << found->error();
    EXPECT_EQ(found->bytes(), "hash-1\n1.0.0\n");
    EXPECT_TRUE(found->error().empty());
    EXPECT_FALSE(missing->ok());
    EXPECT_NE(missing->error().find("no entry"), std::string::npos);
    EXPECT_TRUE(missing->bytes().empty());
    EXPECT_EQ(plain->text(), "hash-1\n1.0.0\n");
    EXPECT_EQ(found->progress(), 1.0f);
}

// 32 loads of one archive, alternating a short entry at even positions with a 200000-byte one at
// odd positions. A libzip handle must not be used by several threads at once, so reads that got
// mixed up would show as wrong bytes.
TEST_F(PackageTest, ManyThreadsShareOneArchive) {
    std::vector<std::shared_ptr<engine::web::PackageRequest>> loads;
    for (int i = 0; i < 32; ++i) {
        loads.push_back(PackageReader::Load(Jar(i % 2 ? "assets/big" : "assets/lua/main.lua")));
    }
    for (size_t i = 0; i < loads.size(); ++i) {
        ASSERT_TRUE(loads[i]->Wait(10000));
        EXPECT_EQ(loads[i]->bytes(), i % 2 ? std::string(200000, 'z') : std::string("print(1)"));
    }
}

// Get understands package addresses too, so callers need not choose a reader by address. Posting
// to one fails, as it does for local files.
TEST_F(PackageTest, HttpGetReadsPackageAddresses) {
    auto r = Http::Get(Jar("assets/check"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "hash-1\n1.0.0\n");
    EXPECT_FALSE(Http::PostText(Jar("assets/check"), "x", "text/plain").ok);
}

} // namespace
