// Text tables: the .po reader, escapes, the process-wide table and the built-in start-up texts.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/StartupTexts.h"
#include "content/TextEscapes.h"
#include "content/TextManager.h"
#include "content/TextTableParser.h"
#include "support/TestSupport.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Collects the pairs in a vector and not in a map, because the order in which entries come out and
// repeated keys are both part of what the table below checks.
Entries ParseAll(const std::string& text) {
    Entries out;
    TextTableParser::Parse(text, [&](const std::string& k, const std::string& v) { out.emplace_back(k, v); });
    return out;
}

TEST(TextTableParserTest, EntryTable) {
    struct Case {
        const char* name;
        std::string text;
        Entries entries;
    };
    // An entry is handed out once its value is complete, at an empty line, at a new msgid or at
    // the end of the text. A quoted line continues a key or value whose own line was empty, so "b"
    // followed by "c" stays "b". Escapes are left as written: the header keeps its backslash and
    // n, and unescaping is a later step. In the short-lines row the lone quote adds an empty text
    // to "v".
    const Case cases[] = {
        {"single line", "msgid \"a\"\nmsgstr \"b\"\n", {{"a", "b"}}},
        {"no trailing empty line", "msgid \"a\"\nmsgstr \"b\"", {{"a", "b"}}},
        {"multi-line key", "msgid \"\"\n\"a\"\n\"b\"\nmsgstr \"x\"\n", {{"ab", "x"}}},
        {"multi-line value",
         "msgid \"k\"\nmsgstr \"\"\n\"v1\"\n\"v2\"\n\nmsgid \"n\"\nmsgstr \"m\"\n",
         {{"k", "v1v2"}, {"n", "m"}}},
        {"header under the empty key",
         "msgid \"\"\nmsgstr \"\"\n\"Language: ja\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
         {{"", "Language: ja\\n"}, {"a", "b"}}},
        {"CRLF",
         "msgid \"a\"\r\nmsgstr \"b\"\r\n\r\nmsgid \"c\"\r\nmsgstr \"\"\r\n\"d\"\r\n",
         {{"a", "b"}, {"c", "d"}}},
        {"CR only", "msgid \"a\"\rmsgstr \"b\"\r\rmsgid \"c\"\rmsgstr \"d\"", {{"a", "b"}, {"c", "d"}}},
        {"comments and other lines skipped",
         "# note\nmsgid \"a\"\n#, fuzzy\nmsgctxt \"x\"\nmsgstr \"b\"\n",
         {{"a", "b"}}},
        {"value on its line takes no continuation", "msgid \"a\"\nmsgstr \"b\"\n\"c\"\n", {{"a", "b"}}},
        {"empty value is stored", "msgid \"a\"\nmsgstr \"\"\n\n", {{"a", ""}}},
        {"key without value is dropped", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", {{"b", "c"}}},
        {"short lines give empty texts", "msgid \"\nmsgstr \"\n\"v\"\n\"\n", {{"", "v"}}},
        {"byte-order mark", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n", {{"a", "b"}}},
        {"duplicates come out in order",
         "msgid \"a\"\nmsgstr \"1\"\n\nmsgid \"a\"\nmsgstr \"2\"\n",
         {{"a", "1"}, {"a", "2"}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseAll(c.text), c.entries);
    }
}

TEST(TextEscapesTest, UnescapeTable) {
    struct Case {
        std::string in;
        std::string out;
        bool warns;
    };
    // Malformed escapes stay in the output as written and give a warning. Octal takes up to three
    // digits, so \1012 is \101 ("A") followed by "2". The pair D83D DE00 joins as 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, written as four UTF-8 bytes, while half a pair becomes the
    // replacement character without a warning.
    const Case cases[] = {
        {"plain 中文", "plain 中文", false},
        {"a\\nb", "a\nb", false},
        {"\\t\\r\\f\\v\\a\\e", "\t\r\f\v\a\x1B", false},
        {"\\x41\\xe9", "A\xC3\xA9", false},
        {"\\u4E2D", "中", false},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80", false},
        {"\\uD83Dx", "\xEF\xBF\xBDx", false},
        {"\\uDE00\\uD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {"\\101\\0z", std::string("A\0z", 3), false},
        {"\\1012", "A2", false},
        {"\\cA\\cz", "\x01\x1A", false},
        {"\\\\ \\\" \\. \\_", "\\ \" . _", false},
        {"\\q", "\\q", true},
        {"\\8", "\\8", true},
        {"\\x4", "\\x4", true},
        {"\\u12g4", "\\u12g4", true},
        {"\\c1", "\\c1", true},
        {"\\中", "\\中", true},
        {"end\\", "end\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        int warnings = 0;
        EXPECT_EQ(TextEscapes::Unescape(c.in, [&](const std::string&) { ++warnings; }), c.out);
        // The check is whether a warning came, not how many, so the unescaper may report one bad
        // sequence more than once.
        EXPECT_EQ(warnings > 0, c.warns);
    }
}

// TextManager's functions are static and share one table for the whole process. The tests count on
// starting without a table, which the first check of the next test confirms.
class TextManagerTest : public vtest::EngineTest {};

TEST_F(TextManagerTest, GetTextAndAddText) {
    EXPECT_FALSE(TextManager::HasTable());
    // With no table the key itself is the answer, so callers can pass the source text and show the
    // result directly.
    EXPECT_EQ(TextManager::GetText("无需更新"), "无需更新");
    EXPECT_EQ(engine::SceneObject::Find("Default TextManager"), nullptr); // GetText makes nothing

    TextManager::AddText("a", "first");
    // The first text for a key stays; a later one does not replace it.
    TextManager::AddText("a", "second");
    TextManager::AddText("empty", "");
    // Carriage returns are removed from key and text when they are added.
    TextManager::AddText("c\rr", "x\ry");
    ASSERT_NE(engine::SceneObject::Find("Default TextManager"), nullptr);
    EXPECT_EQ(TextManager::GetInstance(),
              engine::SceneObject::Find("Default TextManager")->GetComponent<TextManager>());

    EXPECT_EQ(TextManager::GetText("a"), "first");
    // A stored empty text is treated like a missing one, and the key is shown in its place.
    EXPECT_EQ(TextManager::GetText("empty"), "empty");
    EXPECT_EQ(TextManager::GetText("cr"), "xy");
    // The lookup strips the carriage return from its key too, so both spellings reach the same
    // entry.
    EXPECT_EQ(TextManager::GetText("c\rr"), "xy");
    // When nothing is found, the caller gets back the key as passed, with its carriage return
    // still in it.
    EXPECT_EQ(TextManager::GetText("missing\r"), "missing\r");
}

TEST_F(TextManagerTest, LoadLanguage) {
    // The first key is written with an escaped carriage return. Unescaping turns it into a real
    // one, which is then stripped, leaving "ab". The second entry has that same key, so it is
    // logged as a duplicate and its text "dup" is dropped. Two entries remain, "ab" and "q".
    std::map<std::string, std::string> assets = {
        {"lang/zh.po", "msgid \"a\\rb\"\nmsgstr \"line1\\nline2\"\n\n"
                       "msgid \"ab\"\nmsgstr \"dup\"\n\n"
                       "msgid \"q\"\nmsgstr \"odd \\q\"\n"},
    };
    TextManager::SetAssetLoader(
        [&](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
            auto it = assets.find(bundle + "/" + asset);
            if (it == assets.end()) {
                // An empty optional is how the loader says that a language file does not exist.
                return std::nullopt;
            }
            return it->second;
        });
    // Fills the table with the built-in Japanese texts, so that the loads below have something to
    // keep or to replace.
    Brimwork::StartupTexts::InitLanguage("ja_jp");
    vtest::LogCapture log;

    // A language that cannot be found leaves the current table alone, so start-up texts stay
    // readable after a failed switch.
    EXPECT_FALSE(TextManager::LoadLanguage("en"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "[TextManager] en file not found."));
    EXPECT_EQ(TextManager::GetText("更新完成"), "更新完了"); // kept

    // A successful load replaces the table as a whole, and built-in texts that the new file lacks
    // fall back to their keys.
    EXPECT_TRUE(TextManager::LoadLanguage("zh"));
    EXPECT_TRUE(log.contains("[TextManager] loading: zh"));
    EXPECT_EQ(TextManager::GetText("ab"), "line1\nline2");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "lang error, multi key:ab, val:dup"));
    EXPECT_EQ(TextManager::GetText("q"), "odd \\q");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "\\q"));
    EXPECT_EQ(TextManager::Count(), 2u);
    EXPECT_EQ(TextManager::GetText("更新完成"), "更新完成"); // the built-in texts are gone

    // An empty name drops the table and returns false, although it is a valid request. A false
    // result alone does not mean that the old table was kept.
    EXPECT_FALSE(TextManager::LoadLanguage(""));
    EXPECT_TRUE(log.contains("[TextManager] loading default language."));
    EXPECT_FALSE(TextManager::HasTable());
    EXPECT_EQ(TextManager::GetText("ab"), "ab");
}

TEST_F(TextManagerTest, InitLanguagePerResourceKey) {
    struct Case {
        const char* resKey;
        const char* key;
        const char* text;
    };
    // A row whose text equals its key has no translation for that variant, and the lookup falls
    // through to the key. The two index-unpacking texts differ only in the note in brackets, and
    // each variant translates just one of them, so an edit to either key has to match the text its
    // caller passes.
    const Case cases[] = {
        {"ja_jp", "更新完成", "更新完了"},
        {"ja_jp", "正在解包文件索引(此过程不消耗流量)", "インデックス解凍中"},
        {"ja_jp", "正在解包文件索引", "正在解包文件索引"}, // no Japanese entry
        {"ja_jp", "取 消", "取 消"},
        {"ja_jp", "更新包大小为 {0}M ，是否更新？", "更新リソースのサイズは{0}M です。更新しますか？"},
        {"ja_jp", "请重启应用程序进行修复", "修復のため再起動してください"},
        {"zh_tw", "正在解包文件索引", "正在解包檔索引"},
        {"zh_tw", "正在解包文件索引(此过程不消耗流量)", "正在解包文件索引(此过程不消耗流量)"},
        {"zh_tw", "是否退出游戏？", "是否退出遊戲？"},
        {"zh_tw", "确 定", "確 定"},
        {"zh_tw", "检测到新版本 {0} ，请下载最新版本", "檢測到新版本 {0} ，請去應用商店下載最新版本"},
        // The forced-update text that no variant translates.
        {"ja_jp", "检测到新版本 {0} ，请去应用商店下载最新版本",
         "检测到新版本 {0} ，请去应用商店下载最新版本"},
        {"zh_tw", "检测到新版本 {0} ，请去应用商店下载最新版本",
         "检测到新版本 {0} ，请去应用商店下载最新版本"},
        {"zh_cn", "更新完成", "更新完成"},
        {"", "更新完成", "更新完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resKey) + " " + c.key);
        // Without the reset, a table from the previous row would still answer. A zh_cn row makes
        // no table of its own and would be given the Chinese or Japanese text loaded before it.
        TextManager::Reset();
        Brimwork::StartupTexts::InitLanguage(c.resKey);
        EXPECT_EQ(TextManager::GetText(c.key), c.text);
    }
    size_t ja = 0;
    size_t tw = 0;
    for (const auto& e : Brimwork::StartupTexts::Entries()) {
        // The comparison adds 1 for an entry that has the variant and 0 for a null pointer, so
        // both counts come from the table itself.
        ja += e.ja_jp != nullptr;
        tw += e.zh_tw != nullptr;
    }
    EXPECT_EQ(Brimwork::StartupTexts::Entries().size(), 25u);
    TextManager::Reset();
    Brimwork::StartupTexts::InitLanguage("ja_jp");
    // The table has to end up with one text per translated entry. A repeated key among the
    // built-in entries would make this count come out too low.
    EXPECT_EQ(TextManager::Count(), ja);
    TextManager::Reset();
    Brimwork::StartupTexts::InitLanguage("zh_tw");
    EXPECT_EQ(TextManager::Count(), tw);
    TextManager::Reset();
    Brimwork::StartupTexts::InitLanguage("zh_cn");
    // zh_cn is the language of the keys themselves, so no table is needed and none is made.
    EXPECT_FALSE(TextManager::HasTable());
}

} // namespace
