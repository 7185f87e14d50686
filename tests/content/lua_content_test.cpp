// The frame's constants and the text tables as scripts see them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/AppConst.h"
#include "content/TextManager.h"
#include "content/lua_content.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"

namespace {

// Each test gets its own script state with the engine and content bindings registered in it.
// TextManager and AppConst keep static data that outlives that state, so the fixture clears it by
// hand.
class LuaContent : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        // The text table is emptied before scripts can reach it, so the first lookups of a test
        // find no table.
        TextManager::Reset();
        lua = std::make_unique<ltest::ScriptedState>();
        lua::RegisterAll((*lua)->registry(), {lua::RegisterEngine, RegisterContent});
    }
    void TearDown() override {
        // The script state goes first, so nothing in it can still use the tables while they are
        // reset.
        lua.reset();
        TextManager::Reset();
        // AppConstValues writes 1920 by 1080 into static fields. Without this reset, later tests
        // in the same process would read those instead of 1280 by 720.
        Brimwork::AppConst::Reset();
        vtest::EngineTest::TearDown();
    }
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    void Run(const std::string& chunk) { (*lua)->DoString(chunk); }
    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(LuaContent, AppConstValues) {
    using Brimwork::AppConst;
    // Eval hands results back as text, so numbers are compared as strings: the resolution fields
    // hold floats, yet 1280 must print without a fraction. The URL and root rows take their
    // expected text from the C++ accessors, which checks the binding and not a fixed address.
    const struct {
        const char* name;
        std::string want;
    } cases[] = {
        {"AppName", "VKTA"},
        {"LuaTempDir", "Lua/"},
        {"AppPrefix", "VKTA_"},
        {"ExtName", ".pakdex"},
        {"AssetDir", "StreamingAssets"},
        {"BundleDir", "bundles"},
        {"AndroidABUrl", AppConst::AndroidABUrl()},
        {"AppUrl", AppConst::AppUrl()},
        {"IOSAppUrl", AppConst::IOSAppUrl()},
        {"IOSABUrl", AppConst::IOSABUrl()},
        {"FrameworkRoot", AppConst::FrameworkRoot()},
        {"ResolutionWidth", "1280"},
        {"ResolutionHeight", "720"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(std::string("return Brimwork.AppConst.") + c.name), c.want) << c.name;
    }
    // Only the design resolution can be written.
    Run("Brimwork.AppConst.ResolutionWidth = 1920 Brimwork.AppConst.ResolutionHeight = 1080");
    EXPECT_EQ(AppConst::ResolutionWidth, 1920.0f);
    EXPECT_EQ(AppConst::ResolutionHeight, 1080.0f);
    // pcall catches the refused write and returns the message as its second value, which is what
    // gets searched.
    EXPECT_NE(Eval("local ok, e = pcall(function() Brimwork.AppConst.AppName = 'x' end) return e")
                  .find("read-only"),
              std::string::npos);
    // The compiled-in flags and integers are not visible.
    EXPECT_EQ(
        Eval("return tostring(Brimwork.AppConst.DebugMode) .. tostring(Brimwork.AppConst.GameFrameRate)"),
        "nilnil");
}

TEST_F(LuaContent, TextManagerFromScripts) {
    // A nil key gives nil back, while an unknown key gives the key itself.
    EXPECT_EQ(Eval("return tostring(TextManager.GetText(nil))"), "nil");
    EXPECT_EQ(Eval("return TextManager.GetText('确 定')"), "确 定"); // no table yet
    // The first text added for a key wins; the second call does not overwrite it.
    Run("TextManager.AddText('确 定', 'OK') TextManager.AddText('确 定', 'second')");
    EXPECT_EQ(Eval("return TextManager.GetText('确 定')"), "OK");
    // The doubled backslash lets Lua build the carriage return, which the lookup ignores at the
    // end of a key.
    EXPECT_EQ(Eval("return TextManager.GetText('确 定\\r')"), "OK");
    // A nil key or value adds nothing; in particular not under the empty key.
    Run("TextManager.AddText(nil, 'header') TextManager.AddText('k', nil)");
    EXPECT_EQ(TextManager::Count(), 1u);
    EXPECT_EQ(Eval("return tostring(TextManager.GetInstance() == TextManager.GetInstance())"), "true");
    EXPECT_EQ(Eval("return TextManager.GetInstance().gameObject.name"), "Default TextManager");

    // LoadLanguage('ja') asks this loader for asset "ja.po" in bundle "lang". An empty optional
    // means there is no such table.
    TextManager::SetAssetLoader(
        [](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
            if (bundle == "lang" && asset == "ja.po") {
                return std::string("msgid \"是\"\nmsgstr \"はい\"\n");
            }
            return std::nullopt;
        });
    EXPECT_EQ(Eval("return tostring(TextManager.LoadLanguage('missing'))"), "false");
    EXPECT_EQ(Eval("return TextManager.GetText('确 定')"), "OK"); // a missing table keeps the current one
    EXPECT_EQ(Eval("return tostring(TextManager.LoadLanguage('ja'))"), "true");
    // A loaded table replaces the old one completely, so the earlier 'OK' entry is gone and its
    // key comes back as the text.
    EXPECT_EQ(Eval("return TextManager.GetText('是') .. TextManager.GetText('确 定')"), "はい确 定");
    // No name: back to the keys themselves.
    EXPECT_EQ(Eval("return tostring(TextManager.LoadLanguage(nil)) .. TextManager.GetText('是')"), "false是");
}

} // namespace
