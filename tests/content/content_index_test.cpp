// The keyed resource index and the script file map read from it at start.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/AppConst.h"
#include "content/DataFolder.h"
#include "content/ScriptIndexLoader.h"
#include "content/SqliteConnection.h"
#include "content/SqliteError.h"
#include "content/SqliteService.h"
#include "support/TestSupport.h"

using Brimwork::AppConst;
using Brimwork::DataFolder;
using Brimwork::ScriptFileMap;
using Brimwork::ScriptIndexLoader;
using Ostrel::ResTable;
using Ostrel::SqliteError;
using Ostrel::SqliteService;

namespace fs = std::filesystem;

namespace {

// SQLite's own result code SQLITE_NOTADB. It is also what a keyed file gives when the key is
// wrong, because the content then does not read as a database.
constexpr int kNotADatabase = 26;

// Writes small keyed index files into the data folder, then opens them again through SqliteService
// or ScriptIndexLoader. Each test makes its own index, because most of them depend on one
// particular key, row set or damage.
class IndexTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // SQLite creates a missing file but not a missing folder, so this must exist before an
        // index is made.
        fs::create_directories(DataFolder::DataPath());
    }

    // Writes the data folder's index with these rows (Id given by the table).
    void MakeIndex(const std::vector<ResTable>& rows, const std::string& key = AppConst::IndexKey()) {
        // A local, so the writing connection is gone when the helper returns and the test opens a
        // finished file.
        SqliteService db("index", key);
        db.CreateDB();
        db.RunInTransaction([&] {
            for (const ResTable& r : rows) {
                // The row's own Id is not passed on, so the tests can leave it at 0.
                db.CreateRes(r.Name, r.Size, r.Url, r.UnpackUrl, r.Md5);
            }
        });
    }

    struct Sent {
        std::vector<std::pair<std::string, std::string>> messages;
        Brimwork::MessageSink sink() {
            // The sink points back at this object, which must stay in place for as long as the
            // sink may be called.
            return [this](const std::string& n, const std::string& b) { messages.emplace_back(n, b); };
        }
    };
};

TEST_F(IndexTest, CreateReadUpdateWithHostileTexts) {
    // Holds a closing quote, a whole statement, a comment mark and a parameter marker. It can only
    // come back unchanged if values are bound and do not become part of the SQL text.
    const std::string hostile = "x'); DROP TABLE \"ResTable\"; -- \"q\" '' ?1";
    {
        SqliteService db("index", AppConst::IndexKey());
        EXPECT_EQ(db.path(), DataFolder::DataPath() + "index");
        db.CreateDB();
        db.CreateDB(); // again: nothing changes
        // The result is the Id of the new row, counted from 1.
        EXPECT_EQ(db.CreateRes("Main.lua", 12, "lua/Main.lua", "script/aa.lua", "aa"), 1);
        // 2^40 does not fit into 32 bits, so a size narrowed on the way in or out would show.
        EXPECT_EQ(db.CreateRes(hostile, (int64_t{1} << 40), hostile, hostile, hostile), 2);
        db.UpdateResInfo(hostile, "v1");
        db.UpdateResInfo(hostile, hostile);
        db.UpdateResInfo("plain", "p");
    }
    SqliteService db("index", AppConst::IndexKey(), {}, SqliteService::OpenMode::ReadOnly);
    Ostrel::ResTableQuery rows = db.GetResTables();
    // Counting does not use the query up: ToList on the same object still gives both rows.
    EXPECT_EQ(rows.Count(), 2);
    std::vector<ResTable> all = rows.ToList();
    ASSERT_EQ(all.size(), 2u);
    // The struct's order is Id, Name, Md5, Url, UnpackUrl, Size, while CreateRes takes name, size,
    // url, unpack url, md5. Exchanged columns would show up here.
    EXPECT_EQ(all[0], (ResTable{1, "Main.lua", "aa", "lua/Main.lua", "script/aa.lua", 12}));
    EXPECT_EQ(all[1], (ResTable{2, hostile, hostile, hostile, hostile, int64_t{1} << 40}));
    ASSERT_TRUE(db.GetResInfo(hostile));
    EXPECT_EQ(db.GetResInfo(hostile)->Value, hostile); // insert-or-replace kept one row, the last value
    EXPECT_EQ(db.GetResInfo("plain")->Value, "p");
    // Taken as a condition this would match every row; taken as a key it matches none.
    EXPECT_FALSE(db.GetResInfo("x' OR '1'='1").has_value());
    // A read-only connection refuses writes.
    EXPECT_THROW(db.CreateRes("n", 1, "u", "p", "m"), SqliteError);
}

TEST_F(IndexTest, QueryIsLazyRestartableAndOutlivesClose) {
    MakeIndex({{0, "a", "m1", "u1", "p1", 1}, {0, "b", "m2", "u2", "p2", 2}, {0, "c", "m3", "u3", "p3", 3}});
    SqliteService db("index", AppConst::IndexKey(), {}, SqliteService::OpenMode::ReadOnly);
    Ostrel::ResTableQuery q = db.GetResTables();
    ResTable row;
    ASSERT_TRUE(q.Next(row));
    EXPECT_EQ(row.Name, "a");
    // Closed on purpose with the query standing between its first and second row.
    db.Close();
    EXPECT_FALSE(db.isOpen());
    // New queries are refused after Close, although the one already started goes on.
    EXPECT_THROW(db.GetResTables(), SqliteError);
    ASSERT_TRUE(q.Next(row)); // the query still holds the connection
    EXPECT_EQ(row.Name, "b");
    // Goes back before the first row, so the list holds all three and not just the one still
    // unread.
    q.Reset();
    EXPECT_EQ(q.ToList().size(), 3u);
    EXPECT_FALSE(q.Next(row));
}

TEST_F(IndexTest, ReadOnlyOpenOfMissingIndexCreatesNothing) {
    const std::string path = DataFolder::File("index");
    EXPECT_THROW(SqliteService("index", AppConst::IndexKey(), {}, SqliteService::OpenMode::ReadOnly),
                 SqliteError);
    // A default SQLite open would have left an empty file here, which a later start could take for
    // an index.
    EXPECT_FALSE(fs::exists(path));

    Sent sent;
    ScriptFileMap map;
    EXPECT_FALSE(ScriptIndexLoader::InitLuaDecode(map, sent.sink()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(sent.messages.size(), 1u);
}

TEST_F(IndexTest, WrongKeyFailsCleanly) {
    MakeIndex({{0, "a", "m", "lua/a", "p", 1}}, "right");
    // The writable mode is tried too: it may create a missing index, but must not replace one it
    // cannot read.
    for (auto mode : {SqliteService::OpenMode::ReadOnly, SqliteService::OpenMode::ReadWriteCreate}) {
        try {
            // The constructor itself has to throw, so a wrong key is found on opening and not at
            // the first query.
            SqliteService db("index", "wrong", {}, mode);
            ADD_FAILURE() << "opened with the wrong key";
        } catch (const SqliteError& e) {
            EXPECT_EQ(e.code(), kNotADatabase) << e.what();
        }
    }
    // Not a database at all.
    vtest::WriteFile(temp().file("junk"), std::string(4096, 'j'));
    // An explicit path takes the place of the one made from the name, so "x" plays no part in
    // finding the file.
    EXPECT_THROW(SqliteService("x", "right", temp().file("junk"), SqliteService::OpenMode::ReadOnly),
                 SqliteError);
    // The right key still opens it: the failed attempts changed nothing.
    SqliteService db("index", "right", {}, SqliteService::OpenMode::ReadOnly);
    EXPECT_EQ(db.GetResTables().Count(), 1);
}

TEST_F(IndexTest, KeyIsDerivedOncePerKeyAndSaltAndOpensAsTheKeyTextDoes) {
    using Ostrel::SqliteConnection;
    // The cache outlives a single test, so it is emptied to keep keys derived earlier from
    // changing the counts.
    SqliteConnection::ForgetDerivedKeys();
    MakeIndex({{0, "a", "m", "lua/a", "p", 1}, {0, "b", "n", "b", "q", 2}}, "k1");
    auto rowsOf = [](const std::string& key, const std::string& path) {
        SqliteService db("index", key, path, SqliteService::OpenMode::ReadOnly);
        return db.GetResTables().Count();
    };
    // Read after the index was written, so derivations made while writing are left out.
    const long before = SqliteConnection::KeyDerivations();
    for (int open = 0; open < 3; ++open) {
        EXPECT_EQ(rowsOf("k1", {}), 2);
    }
    EXPECT_EQ(SqliteConnection::KeyDerivations(), before + 1) << "one derivation for every open of one file";
    // Another file has a salt of its own; so has a new file under the same name.
    fs::copy_file(DataFolder::File("index"), temp().file("copy"));
    EXPECT_EQ(rowsOf("k1", temp().file("copy")), 2);
    EXPECT_EQ(SqliteConnection::KeyDerivations(), before + 1) << "a byte copy shares the salt";
    // The same name and key but a newly created file, hence a new salt and one more derivation.
    fs::remove(DataFolder::File("index"));
    MakeIndex({{0, "c", "o", "c", "r", 3}}, "k1");
    EXPECT_EQ(rowsOf("k1", {}), 1);
    EXPECT_EQ(SqliteConnection::KeyDerivations(), before + 2);
    // Another key text derives its own key, and the wrong one still fails as before.
    EXPECT_THROW(rowsOf("k2", {}), SqliteError);
    // The derivation is counted although the open failed, since the key has to be derived before
    // it can be tried.
    EXPECT_EQ(SqliteConnection::KeyDerivations(), before + 3);
    EXPECT_EQ(rowsOf("k1", temp().file("copy")), 2);
    // A file too short for a salt is opened with the key text and fails cleanly.
    vtest::WriteFile(temp().file("short"), "tiny");
    EXPECT_THROW(rowsOf("k1", temp().file("short")), SqliteError);
}

TEST_F(IndexTest, InitLuaDecodeBuildsTheScriptMap) {
    // Keys are the Url with its "lua/" prefix cut off. Of the six rows, "bundles/bundles" and
    // "LUA/x.lua" lack the prefix, and the two rows for lua/Main.lua share a key, which leaves
    // "Main.lua", "Logic/Game.lua" and "".
    MakeIndex({
        {0, "Main.lua", "m1", "lua/Main.lua", "script/m1.lua", 1},
        {0, "bundles", "b1", "bundles/bundles", "bundles/bundles", 2},
        {0, "", "m2", "lua/Logic/Game.lua", "script/m2.lua", 3}, // no name: still a script
        {0, "root", "m3", "lua/", "script/m3.lua", 4},           // the empty key
        {0, "Main2", "m4", "lua/Main.lua", "script/m4.lua", 5},  // later row with the same key wins
        {0, "upper", "m5", "LUA/x.lua", "script/m5.lua", 6},     // prefix is case-sensitive
    });
    ScriptFileMap map;
    ResTable stale{9, "stale", "s", "lua/stale", "script/s", 1};
    // Put in beforehand to show that loading replaces the map's content and does not add to it.
    map.AddIfScript(stale);
    vtest::LogCapture log;
    Sent sent;
    ASSERT_TRUE(ScriptIndexLoader::InitLuaDecode(map, sent.sink()));
    EXPECT_TRUE(sent.messages.empty());
    EXPECT_TRUE(log.contains("InitLuaDecode"));
    EXPECT_TRUE(log.contains("Final PATH: " + DataFolder::File("index")));
    EXPECT_FALSE(log.contains(AppConst::IndexKey())) << "the key reached the log";
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.Find("stale"), nullptr);
    ASSERT_NE(map.Find("Main.lua"), nullptr);
    // "m4" is the later of the two rows with this key.
    EXPECT_EQ(map.Find("Main.lua")->Md5, "m4");
    ASSERT_NE(map.Find("Logic/Game.lua"), nullptr);
    EXPECT_EQ(map.Find("Logic/Game.lua")->Name, "");
    ASSERT_NE(map.Find(""), nullptr);
    EXPECT_EQ(map.Find("")->Md5, "m3");
}

TEST_F(IndexTest, InitLuaDecodeFailureReportsAndRemovesIndexAndPack) {
    // Written under a key other than the one the loader uses, so opening it fails as a damaged
    // file would.
    MakeIndex({{0, "Main.lua", "m1", "lua/Main.lua", "script/m1.lua", 1}}, "other");
    vtest::WriteFile(DataFolder::File("pack"), "h1\n1.0.0\n");
    // Same content as the pack file, so the checks at the end show that files are removed by name
    // and not by what they hold.
    vtest::WriteFile(DataFolder::File("check"), "h1\n1.0.0\n");
    vtest::LogCapture log;
    Sent sent;
    ScriptFileMap map;
    EXPECT_FALSE(ScriptIndexLoader::InitLuaDecode(map, sent.sink()));
    ASSERT_EQ(sent.messages.size(), 1u);
    // The message name comes first and the text meant for the player second.
    EXPECT_EQ(sent.messages[0].first, "UpdateMessage");
    EXPECT_EQ(sent.messages[0].second, "请重启应用程序进行修复");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "文件损坏:"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "请重启应用程序进行修复"));
    // The next start unpacks again.
    EXPECT_FALSE(fs::exists(DataFolder::File("index")));
    EXPECT_FALSE(fs::exists(DataFolder::File("pack")));
    EXPECT_TRUE(fs::exists(DataFolder::File("check")));
}

TEST(ResTableTest, FormatsItself) {
    ResTable r{7, "Main.lua", "abc", "lua/Main.lua", "script/abc.lua", 42};
    // The exact text is fixed, with two spaces before Md5 and the size after the closing bracket.
    // UnpackUrl is left out.
    EXPECT_EQ(r.ToString(), "[ResTable: Id=7, Name=Main.lua,  Md5=abc, Url=lua/Main.lua], Size=42");
}

} // namespace
