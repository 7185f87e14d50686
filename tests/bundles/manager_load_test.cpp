// Loads through the asset-bundle manager: sync and async, dependencies two levels deep, variants.
#include <stdexcept>

#include "bundle_fixtures.h"
#include "engine/assets/Texture2D.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"

using namespace btest;
using Brimwork::ObjectList;
using Brimwork::ScriptRef;

namespace {

// One resource key with the outcome expected for it. Except for "other", the key is also the
// ending of the font bundle that must be loaded.
struct VariantCase {
    std::string resKey;
    int fontSize;
    bool ambiguousLine;
};

// The sizes are those HeroBundles() gives its two font variants. "ja_jp" and "other" both end at
// size 11, so the log line is what separates a matching variant from the fallback.
const VariantCase kVariantCases[] = {
    {"zh_cn", 22, false},
    {"ja_jp", 11, false},
    {"other", 11, true}, // no active variant: the first variant bundle of the manifest
};

// Follows the references of a loaded template through an instance: the material, its texture one
// bundle further down, and the font of the chosen variant. A failed ASSERT ends this helper but
// not the calling test, which goes on with its own checks.
void ExpectHero(engine::ObjectTemplate* tmpl, int fontSize) {
    ASSERT_NE(tmpl, nullptr);
    engine::SceneObject* hero = engine::Instantiate(*tmpl);
    ASSERT_NE(hero, nullptr);
    auto* holder = hero->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->material);
    // The width of 2 comes from the picture made by Png(). Getting it proves that "textures" was
    // loaded, though the template refers to "materials" and "fonts" alone.
    auto tex = std::dynamic_pointer_cast<engine::Texture2D>(holder->material->mainTexture());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    ASSERT_TRUE(holder->font);
    EXPECT_EQ(holder->font->fontSize(), fontSize);
}

} // namespace

TEST_F(ManagerTest, SyncAndAsyncLoadsFollowDependenciesAndVariantsThreaded) {
    for (const VariantCase& c : kVariantCases) {
        for (bool async : {false, true}) {
            SCOPED_TRACE(c.resKey + (async ? " async" : " sync"));
            // A fresh manager and bundle set per case.
            Fresh();
            // The files of the previous round are overwritten here, after Fresh() has unloaded the
            // bundles that were read from them.
            WriteBundles(HeroBundles());
            Init(c.resKey);
            // Starts after Init(), so the check for the variant line sees what the load itself
            // logs.
            vtest::LogCapture log;
            std::shared_ptr<engine::ObjectTemplate> tmpl;
            if (async) {
                int calls = 0;
                auto task = mgr_->LoadAbPrefab(
                    "prefabs-hero", {"Hero"}, [&](const ScriptRef* table, const ObjectList& objects) {
                        ++calls;
                        EXPECT_EQ(table, nullptr);
                        ASSERT_EQ(objects.size(), 1u);
                        tmpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(objects[0]);
                    });
                // The first request for a bundle starts a task and returns its handle; later ones
                // that join it return none.
                EXPECT_TRUE(task.has_value());
                ASSERT_TRUE(Settle("prefabs-hero"));
                Steps(3);
                EXPECT_EQ(calls, 1);
            } else {
                // The plain string picks the synchronous overload, while the list of names above
                // picks the asynchronous one. Everything after this branch must hold for both.
                tmpl = mgr_->LoadAbPrefab("prefabs-hero", "Hero");
            }
            ExpectHero(tmpl.get(), c.fontSize);
            const std::string variant = c.resKey == "other" ? "fonts.ja_jp" : "fonts." + c.resKey;
            EXPECT_TRUE(mgr_->HasEntry(variant));
            EXPECT_EQ(
                log.containsAt(engine::LogLevel::Info,
                               "Ambigious asset bundle variant chosen because there was no matching active "
                               "variant: fonts.ja_jp"),
                c.ambiguousLine);
            EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 1);
            EXPECT_EQ(mgr_->ReferencedCount("materials"), 1);
            // "textures" is reached twice by one load: as a dependency of "materials" and through
            // the full dependency list of "prefabs-hero". The other two bundles are reached once.
            EXPECT_EQ(mgr_->ReferencedCount("textures"), 2);
        }
    }
}

TEST_F(ManagerTest, NameMappingFollowsManifestOrderAndLowerCase) {
    // The order of the entries matters. The bundle under "ui/" comes first, so it wins for the
    // bare name, and it alone holds the template. "fonts.zh_cn" stands before "fonts.ja_jp", so a
    // result of "fonts.ja_jp" is due to the active variant and not to the position.
    WriteBundles(
        {{"ui/prefabs-unitarcher", {}, {{"UnitArcher", "ObjectTemplate", R"({"name": "UnitArcher"})"}}},
         {"prefabs-unitarcher", {}, {}},
         {"fonts.zh_cn", {}, {}},
         {"fonts.ja_jp", {}, {}}});
    Init("ja_jp");
    struct Case {
        std::string name;
        std::optional<std::string> real;
    };
    const Case cases[] = {
        {"prefabs-unitarcher", "ui/prefabs-unitarcher"}, // last path component, first in manifest order
        {"Prefabs-UnitArcher", "ui/prefabs-unitarcher"},
        {"ui/Anything", "ui/anything"}, // with "/" it is taken as it is
        {"fonts", "fonts.ja_jp"},
        {"Fonts", std::nullopt}, // no variant (case differs), then no full name
        {"missing", std::nullopt},
        {"bundles", "bundles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two steps run in this order: "fonts" first becomes "fonts.ja_jp", which is then
        // found as a full name. "Fonts" fails the first step because variants are matched with
        // case, and lowering it afterwards gives "fonts", which is no bundle.
        EXPECT_EQ(mgr_->GetRealAssetPath(mgr_->RemapVariantName(c.name)), c.real);
    }
    EXPECT_EQ(mgr_->LoadAbFont("Fonts", "Main"), nullptr);
    // The asynchronous template load: bundle "prefabs-" + lower-case name, asset name unchanged.
    int calls = 0;
    // The name goes through two steps: "UnitArcher" gives "prefabs-unitarcher", which maps to
    // "ui/prefabs-unitarcher". The wait below therefore uses the mapped name.
    mgr_->LoadAbPrefab("UnitArcher", [&](const ScriptRef*, const ObjectList& objects) {
        ++calls;
        ASSERT_EQ(objects.size(), 1u);
        ASSERT_TRUE(objects[0]);
        EXPECT_EQ(objects[0]->name(), "UnitArcher");
    });
    ASSERT_TRUE(Settle("ui/prefabs-unitarcher"));
    EXPECT_EQ(calls, 1);
}

TEST_F(ManagerTest, RequestsShareOneTaskAndCallBackOnceInOrderThreaded) {
    WriteBundles(
        {{"sounds", {}, {{"a", "TextAsset", "A"}, {"b", "TextAsset", "B"}, {"c", "TextAsset", "C"}}}});
    Init("");
    std::vector<std::string> order;
    int hostCalls = 0;
    // This request has both kinds of callback, and each must run once. "missing" keeps its place
    // in the list, so positions in the result match the names asked for.
    auto first = mgr_->LoadAsset<engine::TextAsset>(
        "sounds", {"a", "missing"},
        [&](const ObjectList& objects) {
            ++hostCalls;
            ASSERT_EQ(objects.size(), 2u);
            EXPECT_TRUE(objects[0]);
            EXPECT_FALSE(objects[1]); // a missing asset is an absent entry; the callback still runs
        },
        [&](const ScriptRef* table, const ObjectList& objects) {
            order.push_back("first");
            EXPECT_EQ(table, nullptr); // without a table: one argument per asset
            EXPECT_EQ(objects.size(), 2u);
        });
    // The manager passes the table on as a shared pointer without looking inside, so an int can
    // take the place of a script table here.
    auto table = std::make_shared<int>(7);
    std::weak_ptr<int> tableWatch = table;
    auto second = mgr_->LoadAsset<engine::TextAsset>(
        "sounds", {"b", "c"}, nullptr,
        [&](const ScriptRef* t, const ObjectList& objects) {
            order.push_back("second");
            ASSERT_NE(t, nullptr); // (table, one array)
            EXPECT_EQ(*std::static_pointer_cast<int>(*t), 7);
            ASSERT_EQ(objects.size(), 2u);
            EXPECT_EQ(std::static_pointer_cast<engine::TextAsset>(objects[1])->text(), "C");
        },
        table);
    // Drops the test's own reference. The queued request is then the remaining owner, so the weak
    // pointer expires when the manager lets go of the table.
    table.reset();
    EXPECT_TRUE(first.has_value());
    EXPECT_FALSE(second.has_value()); // joined the running task
    // A request arriving while the task serves earlier ones is served by the same task.
    ASSERT_TRUE(StepUntil([&] { return !order.empty(); }));
    auto third = mgr_->LoadAsset<engine::TextAsset>(
        "sounds", {"a"}, nullptr, [&](const ScriptRef*, const ObjectList&) { order.push_back("third"); });
    // A handle here would mean that a second task was started for the bundle. Having none shows
    // that the first one was still running when this request came in.
    EXPECT_FALSE(third.has_value());
    ASSERT_TRUE(Settle("sounds"));
    Steps(5);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(hostCalls, 1);
    EXPECT_TRUE(tableWatch.expired()); // the table was released after its call
    // The count goes up by one per request and not per asset: three requests give 3, though they
    // name five assets in all.
    EXPECT_EQ(mgr_->ReferencedCount("sounds"), 3);
}

TEST_F(ManagerTest, MissingBundleDropsItsPendingRequestsThreaded) {
    auto bundles = HeroBundles();
    // The last field keeps the file from being written while the manifest still lists the bundle.
    // The name therefore passes the lookup, and the failure comes later, during the load itself.
    bundles.push_back(
        {"prefabs-ghost", {"textures"}, {{"Ghost", "ObjectTemplate", R"({"name": "Ghost"})"}}, false});
    WriteBundles(bundles);
    Init("");
    vtest::LogCapture log;
    int calls = 0;
    auto cb = [&](const ScriptRef*, const ObjectList&) { ++calls; };
    mgr_->LoadAbPrefab("prefabs-ghost", {"Ghost"}, cb);
    mgr_->LoadAbPrefab("prefabs-ghost", {"Ghost"}, cb);
    // Dropping counts as settling: the pending list has to empty out even though neither callback
    // runs, or the wait would time out.
    ASSERT_TRUE(Settle("prefabs-ghost"));
    Steps(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "OnLoadAsset--->>>prefabs-ghost"));
    EXPECT_FALSE(mgr_->HasEntry("prefabs-ghost"));
    // The synchronous form returns null.
    EXPECT_EQ(mgr_->LoadAbPrefab("prefabs-ghost", "Ghost"), nullptr);
    // Without a callback the failed load is an empty optional; with one, as in the next line, it
    // throws, and the callback is not run in either case.
    EXPECT_FALSE(mgr_->LoadAbPrefabSync("prefabs-ghost", {"Ghost"}, nullptr).has_value());
    EXPECT_THROW(mgr_->LoadAbPrefabSync("prefabs-ghost", {"Ghost"}, cb), std::runtime_error);
    EXPECT_EQ(calls, 0);
}

TEST_F(ManagerTest, RefusedAndUnknownNames) {
    WriteBundles(HeroBundles());
    Init("");
    for (const std::string name : {"../textures", "/textures", "ui/../textures", "..", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(mgr_->LoadAbTexture(name, "hero"), nullptr);
        EXPECT_FALSE(mgr_->GetAllAbAssetNames(name).has_value());
        // The asynchronous form has no result that could report a bad name, so it throws at the
        // call. The following check makes sure that nothing was queued before the throw.
        EXPECT_THROW(mgr_->LoadAsset<engine::Texture>(name, {"hero"}, nullptr), std::invalid_argument);
        EXPECT_FALSE(mgr_->HasPendingRequests(name));
    }
    // A name with "/" but no ".." keeps the usual rule, and "bundles" is never mapped.
    EXPECT_NE(mgr_->LoadAbTexture("textures", "hero"), nullptr);
    EXPECT_NE(mgr_->LoadAssetSync<engine::AssetBundleManifest>("bundles", "AssetBundleManifest"), nullptr);
}

TEST_F(ManagerTest, CancelAndPendingUnloadThreaded) {
    WriteBundles(HeroBundles());
    Init("");
    int calls = 0;
    // Shared by all requests of this test, so `calls` is a running total: 1 after the template
    // load and 2 after the repeated request for "textures".
    auto cb = [&](const ScriptRef*, const ObjectList&) { ++calls; };
    // Another name than the stored key removes nothing.
    mgr_->LoadAbPrefab("prefabs-hero", {"Hero"}, cb);
    mgr_->CancelLoadAsset("Prefabs-Hero");
    EXPECT_TRUE(mgr_->HasPendingRequests("prefabs-hero"));
    // With the task: stopped, and the list it serves goes with it.
    auto task = mgr_->LoadAbPrefab("textures", {"hero"}, cb);
    ASSERT_TRUE(task.has_value());
    // The task decides here and the name is ignored: the requests for "textures" go, while the one
    // for "prefabs-hero" stays and is served below.
    mgr_->CancelLoadAsset("anything", task);
    EXPECT_FALSE(mgr_->HasPendingRequests("textures"));
    ASSERT_TRUE(Settle("prefabs-hero"));
    Steps(3);
    EXPECT_EQ(calls, 1);
    // A later request for the cancelled bundle is not stranded.
    mgr_->LoadAbPrefab("textures", {"hero"}, cb);
    ASSERT_TRUE(Settle("textures"));
    // The callback runs whether or not a fitting asset was found. This request asks for a
    // template, while "hero" in "textures" is a texture, so just the call is counted and the
    // object is not looked at.
    EXPECT_EQ(calls, 2);

    // Count 1 with a pending request: stays loaded with count 0.
    ASSERT_EQ(mgr_->ReferencedCount("prefabs-hero"), 1);
    mgr_->LoadAbPrefab("prefabs-hero", {"Hero"}, cb);
    // Takes the count from 1 to 0 while a request is still waiting. That request keeps the bundle
    // in memory, and serving it adds its own reference, so the count ends at 1 again.
    mgr_->UnloadAssetBundle("prefabs-hero", false, 1);
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 0);
    ASSERT_TRUE(Settle("prefabs-hero"));
    EXPECT_EQ(mgr_->ReferencedCount("prefabs-hero"), 1);
}

TEST_F(ManagerTest, AsyncLoadWaitsForADependencyStillLoadingThreaded) {
    // "mid" needs "deep" first, so its load takes longer than "top", whose manifest entry names only
    // "mid": "top" must wait for the pending "mid" instead of being dropped.
    WriteBundles({{"deep", {}, {{"x", "TextAsset", "deep"}}},
                  {"mid", {"deep"}, {{"x", "TextAsset", "mid"}}},
                  {"top", {"mid"}, {{"x", "TextAsset", "top"}}, true, std::vector<std::string>{"mid"}}});
    Init("");
    vtest::LogCapture log;
    std::vector<std::string> got;
    auto cb = [&](const ScriptRef*, const ObjectList& objects) {
        ASSERT_TRUE(objects.at(0));
        got.push_back(std::static_pointer_cast<engine::TextAsset>(objects[0])->text());
    };
    // "mid" has to be requested first, so that it is already pending when the load of "top" comes
    // to its dependency.
    mgr_->LoadAsset<engine::TextAsset>("mid", {"x"}, nullptr, cb);
    mgr_->LoadAsset<engine::TextAsset>("top", {"x"}, nullptr, cb);
    ASSERT_TRUE(Settle("top"));
    ASSERT_TRUE(Settle("mid"));
    // The order of the two texts is left open; what matters is that both requests are served and
    // neither is dropped with an error line.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(log.contains("OnLoadAsset--->>>"));
}

TEST_F(ManagerTest, CycleTestComparesWholeNamesAndFoldsOnlyVariantsThreaded) {
    // A value that is set, unlike nullopt, keeps WriteBundles from deriving a variant from the
    // name. Otherwise "ui.icons" would be recorded as the variant "icons" of "ui".
    const std::optional<std::string> none = std::string();
    struct Case {
        const char* what;
        std::vector<Bundle> bundles;
        const char* load;
        const char* key; // what the name maps to
        bool cycle;
    };
    // In the second case the chain is "fonts.zh_cn", "hero", "fonts.ja_jp". By full names it has
    // no cycle; one appears when both variants are taken as "fonts". In the first case the names
    // share "ui" but are no variants, so folding them in the same way would report a cycle that is
    // not there.
    const Case cases[] = {
        {"dotted names that only share a first part",
         {{"ui.icons", {}, {{"x", "TextAsset", "icons"}}, true, std::nullopt, none},
          {"ui.common", {"ui.icons"}, {{"x", "TextAsset", "common"}}, true, std::nullopt, none},
          {"ui.battle", {"ui.common"}, {{"x", "TextAsset", "battle"}}, true, std::nullopt, none}},
         "ui.battle", "ui.battle", false},
        // The chosen variant of "fonts" needs "hero", which needs another variant of "fonts".
        {"a cycle through two variants of one bundle",
         {{"fonts.ja_jp", {}, {{"x", "TextAsset", "ja"}}},
          {"hero", {"fonts.ja_jp"}, {{"x", "TextAsset", "hero"}}, true, std::vector<std::string>{"fonts.ja_jp"}},
          {"fonts.zh_cn", {}, {{"x", "TextAsset", "zh"}}, true, std::vector<std::string>{"hero"}}},
         "fonts", "fonts.zh_cn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBundles(c.bundles);
        Init("zh_cn");
        vtest::LogCapture log;
        std::vector<std::string> got;
        mgr_->LoadAsset<engine::TextAsset>(c.load, {"x"}, nullptr, [&](const ScriptRef*, const ObjectList& objects) {
            if (!objects.empty() && objects[0]) {
                got.push_back(std::static_pointer_cast<engine::TextAsset>(objects[0])->text());
            }
        });
        // Waits on the mapped name, since "fonts" is pending as "fonts.zh_cn".
        ASSERT_TRUE(Settle(c.key));
        EXPECT_EQ(log.containsAt(engine::LogLevel::Error, "可能存在循环依赖:"), c.cycle) << log.all();
        // A load that ends in a cycle is dropped without a text; the other case must deliver
        // exactly one.
        EXPECT_EQ(got.size(), c.cycle ? 0u : 1u);
        // Leaves no loaded bundle or manifest behind for the next round, which writes another set
        // and calls Init() on the new manager.
        Fresh();
    }
}

TEST_F(ManagerTest, DumpGetNamesAndBuiltInPaths) {
    WriteBundles(HeroBundles());
    Init("");
    auto names = mgr_->GetAllAbAssetNames("textures");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, std::vector<std::string>{"hero"});
    // Asking for the names loads the bundle when it is not in memory yet, and that load counts as
    // one reference.
    EXPECT_EQ(mgr_->ReferencedCount("textures"), 1);
    mgr_->GetAllAbAssetNames("textures"); // already loaded: no reference added
    EXPECT_EQ(mgr_->ReferencedCount("textures"), 1);
    vtest::LogCapture log;
    mgr_->DumpLoadedBundles();
    EXPECT_TRUE(log.contains("textures referencedCount:1"));
    EXPECT_TRUE(log.contains(
        "----------------------------------Current AB In Memory------------------------------------"));

    struct Cut {
        std::string in, out;
    };
    // The cut applies to a dot in the last path part that is not its first character.
    // "ui.v2/icon.png" loses ".png" but keeps the dot in its folder, and ".hidden" stays whole.
    for (const Cut& c :
         {Cut{"ui/icon.png", "ui/icon"}, Cut{"ui.v2/icon", "ui.v2/icon"}, Cut{"ui.v2/icon.png", "ui.v2/icon"},
          Cut{".hidden", ".hidden"}, Cut{"plain", "plain"}}) {
        EXPECT_EQ(Brimwork::ResourceManager::CutExtension(c.in), c.out) << c.in;
    }
    // A path that climbs out of the data folder gives an empty text, not an exception.
    EXPECT_EQ(mgr_->LoadText("../secret"), "");
}
