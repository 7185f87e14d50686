// The asset-bundle manager as scripts see it: synchronous and asynchronous loads from written
// bundles, script callbacks called once (with and without a request table) and then released,
// refused and unknown names, cancelling and unloading.
#include <memory>
#include <string>
#include <vector>

#include "app/lua_app.h"
#include "bundle_fixtures.h"
#include "bundles/lua_bundles.h"
#include "engine/assets/TextAsset.h"
#include "engine/bundle/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Task.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"

using namespace btest;

namespace {

// The hero set of the fixtures, plus a text bundle.
std::vector<Bundle> ScriptBundles() {
    std::vector<Bundle> bundles = HeroBundles();
    // The two texts differ, so a test can tell from the result alone which asset came back and in
    // which order. No bundle of the hero set depends on "lang", so loading it leaves the reference
    // counts of that set unchanged.
    bundles.push_back(
        {"lang", {}, {{"zh_cn", "TextAsset", "msgid \"a\""}, {"en", "TextAsset", "msgid \"b\""}}});
    return bundles;
}

// Each test gets its own script state with the engine, app and bundle classes registered, and the
// manager of ManagerTest as the global `mgr`. Tests drive the manager through script text and
// check it from both sides: through Eval() and directly through mgr_.
class LuaBundles : public ManagerTest {
protected:
    void SetUp() override {
        // The base comes first because BindManager() hands mgr_ to the script, and the base set-up
        // creates that manager.
        ManagerTest::SetUp();
        lua = std::make_unique<ltest::ScriptedState>();
        lua::RegisterAll((*lua)->registry(), {lua::RegisterEngine, RegisterApp, RegisterBundles});
        BindManager();
    }
    void TearDown() override {
        // Reverse order of SetUp(): globals such as `mgr`, `task` or `hero` can still refer to
        // engine objects, so the script state goes before the base tears the engine down.
        lua.reset();
        ManagerTest::TearDown();
    }

    // The global `mgr` is the current manager.
    void BindManager() {
        // The chunk returns a function, which is then called with the manager, because a value
        // cannot be written into the chunk's text. The binding is made once per call: after
        // Fresh() replaces mgr_, the global still refers to the former manager until this runs
        // again.
        auto setter = (*lua)->DoString("return function(m) mgr = m end");
        setter[0].Invoke({lua::Arg(mgr_)});
    }
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    void Run(const std::string& chunk) { (*lua)->DoString(chunk); }
    // Steps frames until the chunk returns true.
    bool StepUntilScript(const std::string& done) {
        // The comparison is with the text "true", so the chunk has to return a boolean expression
        // such as `inits == 1`; a bare number would not end the wait. The chunk runs again on each
        // check and should therefore have no side effects.
        return StepUntil([&] { return Eval(done) == "true"; });
    }

    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(LuaBundles, InitializeFromScriptLoadsTheManifestThreaded) {
    // The key is set before Initialize, the order Init() keeps as well. Init() itself does not fit
    // here because it passes a C++ callback, while this test is about a script function.
    SDKManager::RES_KEY = "zh_cn";
    WriteBundles(ScriptBundles());
    Run(R"(
        inits = 0
        mgr:Initialize("ignored", function() inits = inits + 1 end)
    )");
    ASSERT_TRUE(StepUntilScript("return inits == 1"));
    ASSERT_TRUE(mgr_->manifest());
    // The wait above ends as soon as the count reaches 1. The extra frames give a second call the
    // chance to show up before the count is checked again.
    Steps(3);
    EXPECT_EQ(Eval("return inits"), "1");
    // The variant follows the resource key.
    EXPECT_EQ(Eval("return mgr:LoadAbFont('fonts', 'Main').fontSize"), "22");
}

TEST_F(LuaBundles, SynchronousLoadsGiveAssetsOrNil) {
    WriteBundles(ScriptBundles());
    // With this key "fonts" stands for "fonts.ja_jp", whose font has size 11; "fonts.zh_cn" would
    // give 22.
    Init("ja_jp");
    struct Case {
        const char* chunk;
        const char* expected;
    };
    // The rows share one manager and run in order, so their reference counts add up. Two rows load
    // from "prefabs-hero", and each of them also counts "materials"; the material row adds one
    // more, which gives the 2 and 3 checked at the end. A new row that touches these bundles
    // changes those numbers.
    const Case cases[] = {
        {"return mgr:LoadAbPrefab('prefabs-hero', 'Hero').name", "Hero"},
        {"return mgr:LoadAbFont('fonts', 'Main').fontSize", "11"},
        {"return mgr:LoadAbTexture('textures', 'hero').width", "2"},
        {"return mgr:LoadAbMaterial('materials', 'HeroMat') ~= nil", "true"},
        {"return mgr:LoadAbText('lang', 'zh_cn').text", "msgid \"a\""},
        {"return mgr:LoadAbXML('lang', 'en')", "msgid \"b\""},
        // A missing asset in a loaded bundle is nil; a bundle the manifest lacks is nil too.
        {"return mgr:LoadAbPrefab('prefabs-hero', 'Nobody') == nil", "true"},
        {"return mgr:LoadAbTexture('missing', 'hero') == nil", "true"},
        {"return mgr:LoadAbXML('missing', 'en') == nil", "true"},
        // A texture asset also loads as a sprite of the whole texture; a text does not.
        {"return mgr:LoadAbSprite('textures', 'hero').texture.width", "2"},
        {"return mgr:LoadAbSprite('lang', 'en') == nil", "true"},
        {"local n = mgr:GetAllAbAssetNames('lang'):ToTable(); table.sort(n); return table.concat(n, ',')",
         "en,zh_cn"},
        {"return mgr:GetAllAbAssetNames('missing') == nil", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(Eval(c.chunk), c.expected);
    }
    // An absent text raises to the script.
    EXPECT_EQ(Eval("local ok, e = pcall(mgr.LoadAbXML, mgr, 'lang', 'de'); return not ok and "
                   "string.find(e, 'no text asset', 1, true) ~= nil"),
              "true");
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 2); // the template and the missing asset
    EXPECT_EQ(mgr_->ReferencedCount("materials"), 3);    // and the material on its own
}

TEST_F(LuaBundles, SynchronousTemplateLoadsCallTheFunctionOnceAndRelease) {
    WriteBundles(ScriptBundles());
    Init("");
    // Taken after Init(), so references that belong to the bindings or the set-up are part of the
    // baseline and only what the calls below leave behind would show.
    const int refsBefore = (*lua)->liveReferences();
    Run(R"(
        calls, nargs, first = 0, -1, nil
        local list = mgr:LoadAbPrefabSync("Hero", function(...)
            calls = calls + 1
            nargs = select('#', ...)
            first = (...).name
        end)
        listLen = #list
    )");
    // No frame is stepped between the call and this check, so the function must have run before
    // LoadAbPrefabSync returned.
    EXPECT_EQ(Eval("return calls"), "1");
    EXPECT_EQ(Eval("return nargs"), "1");
    EXPECT_EQ(Eval("return first"), "Hero");
    EXPECT_EQ(Eval("return listLen"), "1");
    EXPECT_EQ((*lua)->liveReferences(), refsBefore);

    // Any bundle, several names: one argument per name, nil for an absent asset.
    Run(R"(
        args = nil
        mgr:LoadAbPrefabSync("prefabs-hero", {"Hero", "Nobody", "Hero"}, function(...)
            args = {n = select('#', ...), ...}
        end)
    )");
    // The count comes from select('#', ...) because the nil in the middle makes the length
    // operator unreliable for this table.
    EXPECT_EQ(Eval("return args.n"), "3");
    EXPECT_EQ(Eval("return args[1].name .. tostring(args[2]) .. args[3].name"), "HeronilHero");
    // No function: the list only.
    EXPECT_EQ(Eval("return mgr:LoadAbPrefabSync('Hero', nil)[0].name"), "Hero");
    // A bundle that cannot be loaded raises when a function was given, and the function never runs.
    EXPECT_EQ(Eval(R"(
        local called = false
        local ok, e = pcall(mgr.LoadAbPrefabSync, mgr, "missing", {"Hero"}, function() called = true end)
        return tostring(ok) .. tostring(called) .. tostring(string.find(e, "cannot be loaded", 1, true) ~= nil)
    )"),
              "falsefalsetrue");
    // The same failing load without a function reports through its result, a nil list, instead of
    // raising.
    EXPECT_EQ(Eval("return mgr:LoadAbPrefabSync('missing', {'Hero'}, nil) == nil"), "true");
    // This also covers the call that raised: its function was not run, yet no reference to it may
    // remain.
    EXPECT_EQ((*lua)->liveReferences(), refsBefore);
}

TEST_F(LuaBundles, AsynchronousLoadsCallBackOnceInRequestOrderThreaded) {
    WriteBundles(ScriptBundles());
    Init("zh_cn");
    const int refsBefore = (*lua)->liveReferences();
    // All three requests are made before a frame is stepped, so they queue up for the same bundle.
    // The last one names the template "Hero", which leads to the bundle "prefabs-hero" and so to
    // the same queue as the other two.
    Run(R"(
        order = {}
        firstArgs, byName = nil, nil
        task = mgr:LoadAbPrefab("prefabs-hero", {"Hero", "Nobody"}, function(...)
            order[#order + 1] = "first"
            firstArgs = {n = select('#', ...), ...}
        end)
        -- Same bundle, same frame: joins the running task, no handle of its own.
        joined = mgr:LoadAbPrefab("prefabs-hero", {"Hero"}, function(h)
            order[#order + 1] = "second"
        end)
        -- By template name: the bundle "prefabs-" .. lower-case name.
        mgr:LoadAbPrefab("Hero", function(h) order[#order + 1] = "byName"; byName = h end)
    )");
    EXPECT_EQ(Eval("return type(task)"), "userdata");
    EXPECT_EQ(Eval("return joined == nil"), "true");
    // One wait covers all three requests, since they are pending under the same key. The frames
    // after it would reveal a function that is called twice.
    ASSERT_TRUE(Settle("prefabs-hero"));
    Steps(3);
    EXPECT_EQ(Eval("return table.concat(order, ',')"), "first,second,byName");
    EXPECT_EQ(Eval("return firstArgs.n"), "2");
    EXPECT_EQ(Eval("return firstArgs[1].name .. tostring(firstArgs[2])"), "Heronil");
    EXPECT_EQ(Eval("return byName.name"), "Hero");
    EXPECT_EQ(Eval("return mgr:LoadAbFont('fonts', 'Main').fontSize"), "22");
    // Every served request released its function.
    Run("task, joined = nil, nil");
    // `firstArgs` and `byName` still hold loaded templates at this point; what has to be back at
    // the baseline is the count of references the requests took on their functions.
    EXPECT_EQ((*lua)->liveReferences(), refsBefore);
    // Three served requests and the font load above.
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 3);
}

TEST_F(LuaBundles, RequestWithATableReceivesItAndOneArrayThreaded) {
    WriteBundles(ScriptBundles());
    Init("");
    Run(R"(
        panel = {hits = 0}
        function panel.OnLoaded(...)
            local self, objs = ...
            self.hits = self.hits + 1
            self.nargs = select('#', ...)
            self.count = #objs
            self.text = objs[0].text
        end
        plain = {n = -1}
        function plainLoaded(...) plain.n = select('#', ...); plain.first = (...).text end
    )");
    // Measured before the LuaRef objects below exist, so that they are part of what has to be
    // released.
    const int refsBefore = (*lua)->liveReferences();
    {
        // The inner block ends the life of these local references right after the requests are
        // queued. From then on whatever keeps the functions and the table alive belongs to the
        // requests, which the last check relies on.
        auto fn = lua::LuaRef::Global((*lua)->L(), "panel.OnLoaded");
        auto table = lua::LuaRef::Global((*lua)->L(), "panel");
        auto plainFn = lua::LuaRef::Global((*lua)->L(), "plainLoaded");
        ASSERT_TRUE(fn.isFunction());
        ASSERT_TRUE(table.isTable());
        mgr_->LoadAsset<engine::TextAsset>("lang", {"zh_cn", "en"}, nullptr, Brimwork::MakeScriptFunc(fn),
                                           Brimwork::MakeScriptTable(table));
        // An empty reference makes an empty table argument, so this request gets its assets as
        // separate arguments. The names are in the opposite order to the first request, so
        // `plain.first` must be the text of "en".
        mgr_->LoadAsset<engine::TextAsset>("lang", {"en", "zh_cn"}, nullptr,
                                           Brimwork::MakeScriptFunc(plainFn), Brimwork::MakeScriptTable({}));
    }
    ASSERT_TRUE(Settle("lang"));
    Steps(3);
    EXPECT_EQ(Eval("return panel.hits"), "1");
    // Both functions see two arguments, for different reasons: here the table and an array, in
    // `plainLoaded` two assets. The checks on the count and the texts tell the two forms apart.
    EXPECT_EQ(Eval("return panel.nargs"), "2"); // the table and one array
    EXPECT_EQ(Eval("return panel.count"), "2");
    // The array counts from 0 on the script side, unlike a Lua table, so `objs[0]` is the first
    // name asked for, "zh_cn".
    EXPECT_EQ(Eval("return panel.text"), "msgid \"a\"");
    EXPECT_EQ(Eval("return plain.n"), "2"); // no table: one argument per asset
    EXPECT_EQ(Eval("return plain.first"), "msgid \"b\"");
    // The function and the table are released once the requests are served.
    EXPECT_EQ((*lua)->liveReferences(), refsBefore);
}

TEST_F(LuaBundles, ScriptCallbackRunsOnlyOnceAndNilWrapsToNothing) {
    Run("n = 0; function bump() n = n + 1 end");
    Brimwork::ScriptFunc fn = Brimwork::MakeScriptFunc(lua::LuaRef::Global((*lua)->L(), "bump"));
    ASSERT_TRUE(fn);
    // The copy is made before the first call. Both have to share the once-only state, or calling
    // the copy would bring `n` to 2.
    Brimwork::ScriptFunc copy = fn;
    fn(nullptr, {});
    copy(nullptr, {});
    fn(nullptr, {});
    EXPECT_EQ(Eval("return n"), "1");
    // An empty reference gives an empty wrapper that tests false, so a nil from the script can be
    // handled like a callback that was not given.
    EXPECT_FALSE(Brimwork::MakeScriptFunc({}));
    EXPECT_FALSE(Brimwork::MakeScriptTable({}));
}

TEST_F(LuaBundles, RefusedAndUnknownNamesGiveNilOrRaise) {
    WriteBundles(ScriptBundles());
    Init("");
    // The first three names are refused for their form, although a bundle "textures" exists;
    // "missing" is well formed but not in the manifest. Scripts see the same outcome for both
    // kinds.
    for (const std::string name : {"../textures", "/textures", "ui/../textures", "missing"}) {
        SCOPED_TRACE(name);
        Run("name = '" + name + "'; called = false");
        // Synchronous forms: nil.
        EXPECT_EQ(Eval("return mgr:LoadAbTexture(name, 'hero') == nil"), "true");
        EXPECT_EQ(Eval("return mgr:LoadAbPrefab(name, 'Hero') == nil"), "true");
        EXPECT_EQ(Eval("return mgr:LoadAbXML(name, 'en') == nil"), "true");
        EXPECT_EQ(Eval("return mgr:LoadAbPrefabSync(name, {'Hero'}, nil) == nil"), "true");
        EXPECT_EQ(Eval("return mgr:GetAllAbAssetNames(name) == nil"), "true");
        // Asynchronous forms: an argument error, nothing queued.
        EXPECT_EQ(Eval(R"(
            local ok, e = pcall(mgr.LoadAbPrefab, mgr, name, {"Hero"}, function() called = true end)
            return not ok and string.find(e, "no asset bundle", 1, true) ~= nil
        )"),
                  "true");
    }
    // By template name the bundle is "prefabs-" + the name, which must not climb either.
    EXPECT_EQ(Eval("return (pcall(mgr.LoadAbPrefab, mgr, 'x/../../y', function() called = true end))"),
              "false");
    EXPECT_EQ(Eval("return (pcall(mgr.LoadAbPrefab, mgr, 'Nobody', function() called = true end))"), "false");
    // The loop steps no frames, so a callback that was queued by mistake would have its chance to
    // run here and set `called`.
    Steps(5);
    EXPECT_EQ(Eval("return called"), "false");
    EXPECT_FALSE(mgr_->HasEntry("textures"));
}

TEST_F(LuaBundles, CancelFromScriptDropsTheRequestsThreaded) {
    WriteBundles(ScriptBundles());
    Init("");
    // The pending list is stored under "prefabs-hero". Cancelling without a task goes by that
    // exact key, so the spelling with capitals leaves the request in place.
    Run(R"(
        calls = 0
        task = mgr:LoadAbPrefab("prefabs-hero", {"Hero"}, function() calls = calls + 1 end)
        -- Another name, no task: nothing is removed.
        mgr:CancelLoadAsset("Prefabs-Hero")
    )");
    EXPECT_TRUE(mgr_->HasPendingRequests("prefabs-hero"));
    // Fetched before the cancel, so the state of the task can be checked from C++ afterwards.
    const auto handle = lua::LuaRef::Global((*lua)->L(), "task").As<engine::TaskHandle>();
    // With a task given, the task decides and not the name: 'anything' is no bundle, yet the list
    // served by the task is removed.
    Run("mgr:CancelLoadAsset('anything', task)");
    EXPECT_FALSE(mgr_->HasPendingRequests("prefabs-hero"));
    EXPECT_FALSE(handle.running());
    Steps(10);
    EXPECT_EQ(Eval("return calls"), "0");
    // The bundle can be loaded again afterwards.
    Run("mgr:LoadAbPrefab('prefabs-hero', {'Hero'}, function() calls = calls + 1 end)");
    ASSERT_TRUE(Settle("prefabs-hero"));
    Steps(3);
    // The single call belongs to the new request; the cancelled one would have made it 2.
    EXPECT_EQ(Eval("return calls"), "1");
    // A value that is not a task handle is a script error.
    EXPECT_EQ(Eval("return (pcall(mgr.CancelLoadAsset, mgr, 'prefabs-hero', {}))"), "false");
}

TEST_F(LuaBundles, UnloadFromScriptWalksTheDependencies) {
    WriteBundles(ScriptBundles());
    Init("");
    vtest::LogCapture log;
    Run("hero = mgr:LoadAbPrefab('prefabs-hero', 'Hero')");
    Run("hero2 = mgr:LoadAbPrefab('prefabs-hero', 'Hero')");
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 2);
    Run("mgr:DumpLoadedBundles()");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "prefabs-hero referencedCount:2"));
    // Count 1 by default.
    Run("mgr:UnloadAssetBundle('prefabs-hero', false)");
    // One of the two loads is still counted, so the bundle stays and so do its dependencies, down
    // to "textures" two levels below.
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 1);
    EXPECT_TRUE(mgr_->HasEntry("textures"));
    // Brings the count from 1 back to 2, so the explicit count of 2 in the next unload takes it
    // exactly to 0.
    Run("mgr:LoadAbPrefab('prefabs-hero', 'Hero')");
    // An explicit count, thorough: the template's objects go with the bundles.
    Run("mgr:UnloadAssetBundle('prefabs-hero', true, 2)");
    // "fonts.ja_jp" is listed by its full name because entries are kept per variant. No variant
    // matches the empty resource key, so the template's "fonts" went to the first variant in the
    // manifest.
    for (const char* name : {"prefabs-hero", "materials", "textures", "fonts.ja_jp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mgr_->HasEntry(name));
    }
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "prefabs-hero has been unloaded successfully"));
}

// The members that take the engine's resource folder and the data path rather than bundles.
TEST_F(LuaBundles, BuiltInResourcesTextsAndFolders) {
    engine::Resources::SetRoot(temp().file("res"));
    // The folder name has a dot of its own, so the rows below show that just the ending of the
    // last path part is cut: "ui.v2/gold.png" and "ui.v2/gold" must reach the same texture.
    vtest::WriteFile(temp().file("res/ui.v2/gold.png"), Png());
    vtest::WriteFile(engine::Application::dataPath() + "/notes/readme.txt", "hello");
    struct Case {
        const char* chunk;
        const char* expected;
    };
    // The path '../res/ui.v2/gold' would lead back to the existing image, so its nil comes from
    // the refusal and not from an absent file.
    const Case cases[] = {
        {"return mgr:LoadSprite('ui.v2/gold.png').texture == mgr:LoadTexture('ui.v2/gold')", "true"},
        {"return mgr:LoadTexture('../res/ui.v2/gold') == nil", "true"},
        {"return mgr:LoadMaterial('nothing') == nil and mgr:LoadAnimationClip('nothing') == nil", "true"},
        {"local go = mgr:CreateSprite('ui.v2/gold'); "
         "return go:GetComponent('SpriteRenderer').sprite == mgr:LoadSprite('ui.v2/gold')",
         "true"},
        {"return mgr:LoadText('notes/readme.txt')", "hello"},
        {"return mgr:LoadText('../secret')", ""},
        {"local f = mgr:GetFilesBy(...); return #f == 1 and f[0]:sub(-10) == 'readme.txt'", "true"},
        {"mgr:UnloadPrefab('Hero'); mgr:UnloadUnusedAssets(); return true", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The chunk is wrapped in a function with variable arguments, so `...` inside a row stands
        // for the notes folder passed to Invoke. Each row has to return a value, since the first
        // result is read below.
        auto fn = (*lua)->DoString(std::string("return function(...) ") + c.chunk + " end");
        auto r = fn[0].Invoke({lua::Arg(engine::Application::dataPath() + "/notes")});
        ASSERT_FALSE(r.empty());
        // A boolean result is spelled out by hand so that it can be compared with the expected
        // text like the other results.
        const std::string got = r[0].type() == 1 ? (r[0].ToBool() ? "true" : "false") : r[0].ToString();
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
