// The debugger's records: listings of host objects and script tables, values handed back, the
// generic-type rule, and the signing secret that is never listed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lua/Registry.h"
#include "luamgr_fixture.h"
#include "platform/PlatformSettings.h"
#include "script/LuaDebugTool.h"

namespace {

// Registers two C++ types with the Lua state, puts an object of each into the script globals and
// checks what LuaDebugTool reports about them. Search runs a Lua expression through SearchDataInfo
// and hands the entries back for checks in C++, while Eval covers the same tool as scripts call
// it. The probe brings the awkward members: one without a value, one whose read throws and one
// named Item. The settings object is shared static state, filled in SetUp and reset in TearDown.
struct Probe {
    int count = 3;
    std::string title = "t";
    static int shared;
};
// A static data member that is not inline needs this one definition outside the class, or the
// program does not link.
int Probe::shared = 8;

// Serves both as the value planted in the settings and as the text the leak checks search for.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

class DebugToolTest : public stest::ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // The types and globals below go into the host's script state, so the host is started
        // first.
        StartHost();
        lua::Registry& reg = state().registry();
        // The listing test expects the members in this order, so moving a line here changes its
        // result. The optional without a value and the getter that throws lead to two different
        // kinds of empty entry.
        reg.Class<Probe>("Test.Probe")
            .Ctor<>()
            .Property("count", &Probe::count)
            .Property("title", &Probe::title)
            .Property("nothing", [](const Probe&) -> std::optional<std::string> { return std::nullopt; })
            .Property("Item", [](const Probe&) { return 1; })
            .StaticField("shared", &Probe::shared)
            .StaticProperty("broken", []() -> int { throw std::runtime_error("cannot read"); });
        using platform::PlatformSettings;
        // "signed" builds a text around the secret under a harmless name, so a filter that looked
        // only at member names would let it through.
        reg.Class<PlatformSettings>("Test.PlatformSettings")
            .Property("mobileSyncEndpoint", &PlatformSettings::mobileSyncEndpoint)
            .Property("mobileSyncSecret", &PlatformSettings::mobileSyncSecret)
            .Property("signed", [](const PlatformSettings& s) { return "key=" + s.mobileSyncSecret; })
            .Property("defaultDeviceId", &PlatformSettings::defaultDeviceId);
        PlatformSettings::Get().mobileSyncSecret = kSecret;
        PlatformSettings::Get().mobileSyncEndpoint = "/openapi.php?/mode=mobilesync";
        lua::LuaRef globals = state().DoString("return _G")[0];
        // The shared pointer lets the script state keep the probe alive after SetUp returns. The
        // settings go in as a plain pointer to the one shared object, which the script does not
        // own.
        globals.Set("probe", std::make_shared<Probe>());
        globals.Set("settings", &PlatformSettings::Get());
    }
    void TearDown() override {
        // Without the reset the planted secret and endpoint would stay in the settings for later
        // tests.
        platform::PlatformSettings::Reset();
        ScriptHostTest::TearDown();
    }
    // The expression is pasted into the script source, so it can be a global's name or a whole
    // table constructor. The shared pointer keeps the entries alive once the script has returned.
    std::shared_ptr<LuaDebugTool::Entries> Search(const std::string& expr) {
        return state()
            .DoString("return LuaDebugTool.SearchDataInfo(" + expr + ")")[0]
            .As<std::shared_ptr<LuaDebugTool::Entries>>();
    }
};

TEST_F(DebugToolTest, ObjectListsItsDeclaredPropertiesThenItsFields) {
    auto entries = Search("probe");
    std::vector<std::string> keys;
    for (const auto& [k, v] : entries->items) {
        keys.push_back(k);
    }
    // Item was registered but is not listed. The static members count as fields and so come after
    // the instance properties.
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "title", "nothing", "shared", "broken"}));

    // key is the name looked up and also the name shown, while entryKey is what the entry stores
    // as its own key. They differ only for the property without a value.
    struct Case {
        std::string key, entryKey, type, text;
        bool isValue;
        bool hasValue;
    } cases[] = {
        {"count", "count", "number", "3", false, true},
        {"title", "title", "string", "t", false, true},
        {"nothing", "", " ", "Null", false, false}, // a property without value: empty key
        {"shared", "shared", "number", "8", false, true},
        {"broken", "broken", " ", "Null", false, false}, // a field whose read fails keeps its name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const SearchValueInfo* e = entries->Find(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->key, c.entryKey);
        EXPECT_EQ(e->luaValueInfo.name, c.key);
        EXPECT_EQ(e->luaValueInfo.valueType, c.type);
        EXPECT_EQ(e->luaValueInfo.valueStr, c.text);
        EXPECT_EQ(e->luaValueInfo.isValue, c.isValue);
        EXPECT_EQ(e->value.valid(), c.hasValue);
    }

    // The list counts from 0 on the script side too: five entries, the first named count, the last
    // being broken with the text Null.
    EXPECT_EQ(Eval("local l = LuaDebugTool.getUserDataInfo(probe) return l.Count .. l[0].name .. l[4].valueStr"),
              "5countNull");
    // The conversion gives a real Lua table, so the length operator works on it.
    EXPECT_EQ(Eval("return #LuaDebugTool.convertLuaValueInfos(LuaDebugTool.SearchDataInfo(probe))"), "5");
    EXPECT_EQ(Eval("return LuaDebugTool.getCSharpValue(probe, 'count')"), "3");
    EXPECT_EQ(Eval("return tostring(LuaDebugTool.getCSharpValue(probe, 'nothing'))"), "nil");
    // To a script, a member that does not exist looks the same as one without a value: both are
    // nil.
    EXPECT_EQ(Eval("return tostring(LuaDebugTool.getCSharpValue(probe, 'absent'))"), "nil");
    // A member that is an object can be descended into.
    EXPECT_EQ(Eval("local l = LuaDebugTool.getUserDataInfo(Brimwork.LuaHelper.GetType('Test.Probe')) "
                   "for i = 0, l.Count - 1 do if l[i].name == 'FullName' then return l[i].valueStr end end"),
              "Test.Probe");
}

TEST_F(DebugToolTest, TablesListTheirElements) {
    auto list = Search("{ 10, 20, 30 }");
    ASSERT_EQ(list->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Keys count from 0 although Lua tables start at 1, so the first element, 10, is listed as
        // "[0]" and 30 as "[2]".
        const std::string key = "[" + std::to_string(i) + "]";
        const SearchValueInfo* e = list->Find(key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->luaValueInfo.valueStr, std::to_string(10 * (i + 1)));
        EXPECT_FALSE(e->luaValueInfo.isValue);
    }
    auto dict = Search("{ a = probe }");
    ASSERT_NE(dict->Find("[a]"), nullptr);
    EXPECT_EQ(dict->Find("[a]")->luaValueInfo.valueType, "Test.Probe");
    // isValue is set for an object but not for numbers or strings, as the list above and the
    // checkIsValue calls below show.
    EXPECT_TRUE(dict->Find("[a]")->luaValueInfo.isValue);
    EXPECT_EQ(Eval("return LuaDebugTool.getListValues({ 'x', 'y' }).Count"), "2");
    EXPECT_EQ(Eval("return tostring(LuaDebugTool.getDictionaryValues({ k = 1 }):ContainsKey('[k]'))"),
              "true");
}

TEST_F(DebugToolTest, TheSigningSecretIsNeverListed) {
    auto entries = Search("settings");
    EXPECT_NE(entries->Find("mobileSyncEndpoint"), nullptr);
    EXPECT_NE(entries->Find("defaultDeviceId"), nullptr);
    EXPECT_EQ(entries->Find("mobileSyncSecret"), nullptr);
    EXPECT_EQ(entries->Find("signed"), nullptr); // a text that carries the secret is dropped too
    // Looks through the text of every entry, so a secret that turned up under any other name would
    // fail here as well.
    for (const auto& [k, v] : entries->items) {
        EXPECT_EQ(v.luaValueInfo.valueStr.find(kSecret), std::string::npos) << k;
    }
    // Hiding the entry would not be enough: asking for the member by name must give nil too.
    EXPECT_EQ(Eval("return tostring(LuaDebugTool.getCSharpValue(settings, 'mobileSyncSecret'))"), "nil");
    // Repeats the check on the list scripts receive. The secret holds only letters and digits, so
    // find, which takes a Lua pattern, matches it literally.
    EXPECT_EQ(Eval("local s = '' for _, v in ipairs(LuaDebugTool.getUserDataInfo(settings):ToTable()) do "
                   "s = s .. v.name .. '=' .. v.valueStr .. ';' end return s:find('" +
                   std::string(kSecret) + "') and 'leaked' or 'clean'"),
              "clean");
}

TEST_F(DebugToolTest, GenericKindsAndValueRecords) {
    struct Case {
        // The type's own name comes first, followed by its base types. The result is 1 when a
        // generic list is in the chain, 0 for the generic dictionaries and 2 for neither.
        std::vector<std::string> chain;
        int want;
    } cases[] = {
        {{"UnitList", "List`1", "Object"}, 1}, // derived from a generic list
        {{"Plain", "Object"}, 2},
        {{"SortedList`2"}, 0},
        {{"Dictionary`2"}, 0},
        {{"SortedDictionary`2"}, 0},
        {{"Lists", "ListView"}, 2}, // the arity mark is required
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LuaDebugTool::getInsType(c.chain), c.want) << c.chain.front();
    }
    // From a script the function takes a type object in place of a chain of names; Probe has no
    // generic base, so the answer is 2.
    EXPECT_EQ(Eval("return LuaDebugTool.getInsType(Brimwork.LuaHelper.GetType('Test.Probe'))"), "2");
    EXPECT_FALSE(LuaDebugTool::checkIsValue("number"));
    EXPECT_FALSE(LuaDebugTool::checkIsValue("string"));
    // The second argument overrules the type name: the same name without it gives true.
    EXPECT_FALSE(LuaDebugTool::checkIsValue("Test.Probe", true));
    EXPECT_TRUE(LuaDebugTool::checkIsValue("Test.Probe"));

    // Writes each field from Lua and reads it back, so the joined text shows that all four are
    // bound in both directions.
    EXPECT_EQ(
        Eval("local v = LuaValueInfo.New() v.name = 'n' v.valueType = 't' v.valueStr = 's' v.isValue = true "
             "return v.name .. v.valueType .. v.valueStr .. tostring(v.isValue)"),
        "ntstrue");
    EXPECT_EQ(Eval("return tostring(LuaDebugTool.New() ~= nil)"), "true");
}

} // namespace
