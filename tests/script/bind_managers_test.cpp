// The managers as the scripts see them: panels shown and closed from Lua with their callbacks and
// notifications reaching the panel's script table, timers added and removed by the same function,
// number animations on a driven clock, the LuaHelper getters, the error panel and ClearMemory.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/AppFacade.h"
#include "app/ErrorPanel.h"
#include "app/ManagerName.h"
#include "app/lua_app.h"
#include "bundles/ResourceManager.h"
#include "bundles/lua_bundles.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/serial/ComponentTypes.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "lua/Registry.h"
#include "luamgr_fixture.h"
#include "script/LuaComponent.h"
#include "script/LuaHelper.h"
#include "script/NumberUtil.h"
#include "script/PanelManager.h"
#include "script/ScriptAssets.h"
#include "script/SoundManager.h"
#include "script/TimerManager.h"
#include "script/lua_script.h"

using engine::SceneObject;

namespace {

// Assets by bundle and asset name.
class MapAssets : public Brimwork::ScriptAssets {
public:
    std::map<std::string, std::shared_ptr<engine::Object>> assets; // bundle + "|" + asset
    std::shared_ptr<engine::Object> LoadAsset(const std::string& ab, const std::string& asset,
                                              const engine::AssetTypeFilter& type) override {
        // An asset of the wrong type is treated like an absent one: both give null. The end check
        // comes first because the type check dereferences the iterator.
        auto it = assets.find(ab + "|" + asset);
        return it != assets.end() && type.accepts(*it->second) ? it->second : nullptr;
    }
};

// A panel whose script records each notification with the name of the table it was called on,
// the argument it got, and whether that argument is the table itself.
constexpr const char* kShopScript = R"(
local Shop = { tag = 'shop' }
function Shop.OnPanelEnter(t) table.insert(trace, 'enter:' .. t.tag .. ':' .. tostring(t == Shop)) end
function Shop.OnPanelHide(t) table.insert(trace, 'hide:' .. t.tag) end
function Shop.OnPanelResume(t) table.insert(trace, 'resume:' .. t.tag) end
function Shop.OnPanelClose(t) table.insert(trace, 'close:' .. t.tag) end
return Shop
)";

// A second script on the same panel: it hears the notifications too, with the first table.
constexpr const char* kExtraScript = R"(
local Extra = { tag = 'extra' }
function Extra.OnPanelEnter(t) table.insert(trace, 'extra-enter:' .. t.tag) end
return Extra
)";

// Sets up a script host with the panel, timer and sound managers, all fed from one in-memory asset
// map. Tests act through Lua and then read either the native managers or the global Lua table
// "trace", into which the panel scripts write.
class BindManagersTest : public stest::ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        // Templates name their component types as strings, so the types are registered before a
        // template is built from them.
        engine::RegisterEngineComponentTypes();
        engine::ComponentTypes::Register<ErrorPanel>("ErrorPanel");
        Plain("UI/ShopPanel.lua", kShopScript);
        Plain("UI/Extra.lua", kExtraScript);
        MakeParent("Panels", "Panels");
        MakeParent("LoadingRoot", "Loading");
        // Has no tag of its own, so its name is what tells it apart. Messages and error panels are
        // expected as its children.
        message = MakeParent("Message", "Untagged");
        StartHost();
        AppFacade& f = AppFacade::Instance();
        gameManager->AddComponent<engine::AudioSource>();
        f.AddManager<Brimwork::PanelManager>(ManagerName::Panel);
        f.AddManager<Brimwork::TimerManager>(ManagerName::Timer);
        f.AddManager<Brimwork::SoundManager>(ManagerName::Sound);
        pm = f.GetManager<Brimwork::PanelManager>(ManagerName::Panel);
        tm = f.GetManager<Brimwork::TimerManager>(ManagerName::Timer);
        assets = std::make_shared<MapAssets>();
        pm->SetAssets(assets);
        // The two panels cover both cases: one with two scripts, and one with no script component,
        // which has no table to notify.
        AddPanel("ShopPanel", {"UI/ShopPanel", "UI/Extra"});
        AddPanel("Other", {});
        assets->assets["sounds|click"] = engine::AudioClip::Create("click", 500, 1, 1000); // 0.5 s
        // 10000 samples at 1000 a second make 10 s, so the music outlasts the 3 s that the sound
        // test runs.
        assets->assets["musics|Theme"] = engine::AudioClip::Create("Theme", 10000, 1, 1000);
        auto mixer = std::make_shared<engine::AudioMixer>("Master");
        mixer->AddGroupPath("Master/SFX");
        assets->assets["mixer|Master"] = mixer;
        f.GetManager<Brimwork::SoundManager>(ManagerName::Sound)->SetAssets(assets);
        // The panel scripts insert into this global, so it has to exist before the first panel is
        // shown.
        Eval("trace = {}");
    }

    static SceneObject* MakeParent(const std::string& name, const std::string& tag) {
        SceneObject* o = SceneObject::CreateWith<engine::RectTransform>(name);
        o->setTag(tag);
        return o;
    }
    // Stores a template under the bundle and asset name by which the panel manager asks for it:
    // "ShopPanel" becomes "prefabs-shoppanel|ShopPanel". The bundle part is lower case, while the
    // asset part keeps its case.
    void AddPanel(const std::string& name, const std::vector<std::string>& scripts) {
        std::string list;
        for (const std::string& s : scripts) {
            // Builds the inside of a JSON array. The first entry gets no separator, so two scripts
            // give "UI/ShopPanel", "UI/Extra", each in its own quotes.
            list += (list.empty() ? "\"" : ", \"") + s + "\"";
        }
        std::string lower;
        for (char c : name) {
            // Without the cast to unsigned char, a negative char would be undefined behaviour in
            // tolower.
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::string components =
            scripts.empty() ? "[]"
                            : R"([{"type": "LuaComponent", "fields": {"m_luaScripts": [)" + list + "]}}]";
        assets->assets["prefabs-" + lower + "|" + name] = engine::ObjectTemplate::Parse(
            R"({"name": ")" + name + R"(", "components": )" + components + "}", name);
    }
    // Returns the entries since the last call, joined by commas, and starts a new table. The
    // scripts look up the global at each insert, so they write to the new one.
    std::string Trace() {
        const std::string t = Eval("return table.concat(trace, ',')");
        Eval("trace = {}");
        return t;
    }

    SceneObject* message = nullptr;
    Brimwork::PanelManager* pm = nullptr;
    Brimwork::TimerManager* tm = nullptr;
    std::shared_ptr<MapAssets> assets;
};

} // namespace

// Scripts get the same objects that the facade holds, so a change made from either side is seen by
// both.
TEST_F(BindManagersTest, LuaHelperHandsOutTheFacadesManagers) {
    EXPECT_EQ(
        state().DoString("return Brimwork.LuaHelper.GetPanelManager()")[0].As<Brimwork::PanelManager*>(), pm);
    EXPECT_EQ(
        state().DoString("return Brimwork.LuaHelper.GetTimerManager()")[0].As<Brimwork::TimerManager*>(), tm);
    EXPECT_EQ(
        state().DoString("return Brimwork.LuaHelper.GetSoundManager()")[0].As<Brimwork::SoundManager*>(),
        AppFacade::Instance().GetManager<Brimwork::SoundManager>(ManagerName::Sound));
    // Handing out the manager twice gives values that compare equal in Lua, so scripts can test
    // managers with ==.
    EXPECT_EQ(
        Eval("return tostring(Brimwork.LuaHelper.GetPanelManager() == Brimwork.LuaHelper.GetPanelManager())"),
        "true");

    // No resource manager yet: one is added under its name and returned at once.
    ASSERT_EQ(AppFacade::Instance().GetManager<Brimwork::ResourceManager>(ManagerName::Resource), nullptr);
    auto* res =
        state().DoString("return Brimwork.LuaHelper.GetResManager()")[0].As<Brimwork::ResourceManager*>();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(AppFacade::Instance().GetManager<Brimwork::ResourceManager>(ManagerName::Resource), res);
    // The second request finds the manager that the first one added and does not add another.
    EXPECT_EQ(
        state().DoString("return Brimwork.LuaHelper.GetResManager()")[0].As<Brimwork::ResourceManager*>(),
        res);
}

TEST_F(BindManagersTest, LuaShowsAPanelAndItsScriptTableHearsTheNotifications) {
    // The path in front of the name is dropped for the asset look-up but kept for the callback: it
    // gets 'ui/ShopPanel', while the object is called ShopPanel.
    Eval(R"(
        local pm = Brimwork.LuaHelper.GetPanelManager()
        pm:ShowPanel(1, 'ui/ShopPanel', function(name, t)
            table.insert(trace, 'cb:' .. name .. ':' .. t.tag .. ':' .. t.gameObject.name)
        end))");
    // The callback runs before the enter notifications, so it can prepare the table first. The
    // last entry ends in "shop", not "extra", because the second script's function is called with
    // the first script's table.
    EXPECT_EQ(Trace(), "cb:ui/ShopPanel:shop:ShopPanel,enter:shop:true,extra-enter:shop");
    SceneObject* shop = pm->GetPanel("ShopPanel");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Eval("return Brimwork.LuaHelper.GetPanelManager():GetPanel('ShopPanel').name"), "ShopPanel");
    EXPECT_EQ(Eval("return Brimwork.LuaHelper.GetPanelManager().Parent.gameObject.name"), "Panels");

    // Opening another panel hides the shop; closing that one resumes it; closing the shop closes it.
    Eval("Brimwork.LuaHelper.GetPanelManager():ShowPanel(6, 'Other')");
    // Extra defines no OnPanelHide, and a missing function is skipped, so there is one entry. The
    // same holds for resume and close below.
    EXPECT_EQ(Trace(), "hide:shop");
    // Without an argument the panel on top is closed, here Other. It has no script of its own, so
    // the shop's resume is the whole trace.
    Eval("Brimwork.LuaHelper.GetPanelManager():Close()");
    EXPECT_EQ(Trace(), "resume:shop");
    Eval("local pm = Brimwork.LuaHelper.GetPanelManager() pm:Close(pm:GetPanel('ShopPanel'))");
    EXPECT_EQ(Trace(), "close:shop");
    EXPECT_TRUE(pm->Panels().empty());
    // The panel leaves the list during Close, but its wrapping object is checked after a step,
    // since destruction takes effect with the frame.
    Step();
    EXPECT_EQ(SceneObject::Find("ShopPanelWrap"), nullptr);
}

TEST_F(BindManagersTest, PanelCallbacksWithoutScriptTablesAndFailedShows) {
    // A panel without a script component: the callback gets nil as the table.
    Eval(R"(Brimwork.LuaHelper.GetPanelManager():ShowMessage('Other', function(name, t)
        table.insert(trace, name .. ':' .. tostring(t)) end))");
    EXPECT_EQ(Trace(), "Other:nil");
    // ShowMessage puts its panel under Message, not under the Panels parent.
    ASSERT_EQ(message->transform()->childCount(), 1);

    // A missing template is a script error, and the next show is served.
    EXPECT_EQ(Eval(R"(local ok, err = pcall(function()
        Brimwork.LuaHelper.GetPanelManager():ShowPanel(1, 'Missing', function() table.insert(trace, 'x') end)
    end) return tostring(ok) .. ':' .. tostring(string.find(err, 'Missing') ~= nil))"),
              "false:true");
    // A failed show does not run the callback, so a script cannot take it for a success.
    EXPECT_EQ(Trace(), "");
    // The failure has to clear the showing state as well, because the ShopPanel show further down
    // depends on it.
    EXPECT_FALSE(pm->IsShowing());
    // The 5 stands where a function belongs. The call is refused with an error that pcall catches,
    // though the panel itself exists.
    EXPECT_EQ(
        Eval("local ok = pcall(function() Brimwork.LuaHelper.GetPanelManager():ShowPanel(1, 'Other', 5) end)"
             " return tostring(ok)"),
        "false");
    Eval("Brimwork.LuaHelper.GetPanelManager():ShowPanel(2, 'ShopPanel', function() table.insert(trace, "
         "'cb') end)");
    EXPECT_EQ(Trace(), "cb,enter:shop:true,extra-enter:shop");
}

TEST_F(BindManagersTest, LuaPlaysMusicAndEffects) {
    auto* sm = AppFacade::Instance().GetManager<Brimwork::SoundManager>(ManagerName::Sound);
    vtest::LogCapture log;
    // A missing effect is a warning and not an error, so the script runs on and the music after it
    // still starts.
    Eval(R"(local sm = Brimwork.LuaHelper.GetSoundManager()
        sm:PlaySoundEffect('click', Vector3.New(1, 2, 3), 'SFX')
        sm:PlaySoundEffect('missing', Vector3.New(0, 0, 0), 'SFX')
        sm:PlayBackSound('Theme'))");
    // The effect's object exists as soon as the call returns, before any frame, and sits at the
    // position given.
    SceneObject* temp = SceneObject::Find("TempAudio");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->transform()->position(), engine::Vec3(1.0f, 2.0f, 3.0f));
    auto* source = temp->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "click");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "cannot find sound effect:missing"));
    EXPECT_EQ(Eval("return Brimwork.LuaHelper.GetSoundManager():LoadAudioClip('sounds', 'click').name"),
              "click");
    // A clip that cannot be found is plain nil here, unlike a missing panel template, which raises
    // an error.
    EXPECT_EQ(Eval("return tostring(Brimwork.LuaHelper.GetSoundManager():LoadAudioClip('sounds', 'none'))"),
              "nil");
    // Runs 3 s: well past the 0.5 s effect, whose object must be gone, and well short of the end
    // of the 10 s theme.
    Steps(30, 0.1f);
    EXPECT_EQ(sm->Music(), "Theme");
    ASSERT_NE(sm->MusicSource()->clip(), nullptr);
    EXPECT_EQ(sm->MusicSource()->clip()->name(), "Theme");
    EXPECT_EQ(SceneObject::Find("TempAudio"), nullptr); // gone after its clip
    EXPECT_EQ(Eval("return tostring(Brimwork.LuaHelper.GetSoundManager():CanPlayBackSound())"), "true");
}

TEST_F(BindManagersTest, TimersAreRemovedByTheSameFunction) {
    // A loop count of -1 repeats without end. The functions are globals because each Eval is a
    // chunk of its own, and a later chunk must pass the very same function to remove its timer.
    Eval(R"(
        count, other = 0, 0
        f = function() count = count + 1 end
        g = function() other = other + 1 end
        local tm = Brimwork.LuaHelper.GetTimerManager()
        tm:AddTimer(f, 0.45, -1)
        tm:AddTimer(g, 0.45, -1)
        -- a function of the same text is another function
        tm:RemoveTimer(function() count = count + 1 end)
    )");
    EXPECT_EQ(tm->LuaTimers().size(), 2u);
    // The interval of 0.45 s falls between two 0.1 s steps, so rounding cannot move a call to
    // another step. The calls come at 0.5 and 1.0 s, which makes two by 1.1 s.
    Steps(11, 0.1f); // 1.1 s
    EXPECT_EQ(Eval("return count .. ',' .. other"), "2,2");

    Eval("Brimwork.LuaHelper.GetTimerManager():RemoveTimer(f)");
    ASSERT_EQ(tm->LuaTimers().size(), 1u);
    // Up to 2.1 s, g is called again at 1.5 and 2.0 s and reaches 4, while the removed f stays at
    // 2.
    Steps(10, 0.1f);
    EXPECT_EQ(Eval("return count .. ',' .. other"), "2,4");

    // By the handle AddTimer gave; refused requests give nil.
    EXPECT_EQ(Eval(R"(local tm = Brimwork.LuaHelper.GetTimerManager()
        h = tm:AddTimer(f, 0.25)
        return tostring(tm:AddTimer(f, 0)) .. ',' .. tostring(tm:AddTimer(nil, 1)) .. ',' .. tostring(h ~= nil))"),
              "nil,nil,true");
    // RemoveTimer accepts the handle as well as the function. No step has passed since h was
    // added, so count must still be 2 at the end.
    Eval("Brimwork.LuaHelper.GetTimerManager():RemoveTimer(h) "
         "Brimwork.LuaHelper.GetTimerManager():RemoveTimer(g)");
    EXPECT_TRUE(tm->LuaTimers().empty());
    Steps(10, 0.1f);
    EXPECT_EQ(Eval("return count .. ',' .. other"), "2,4");
}

TEST_F(BindManagersTest, TwoTimersOnOneFunctionLoseTheOlderFirstAndLoopsEnd) {
    Eval(R"(
        calls = {}
        f = function() table.insert(calls, 'f') end
        local tm = Brimwork.LuaHelper.GetTimerManager()
        tm:AddTimer(f, 1, 3)
        tm:AddTimer(f, 0.5, 2)
        tm:RemoveTimer(f)
    )");
    ASSERT_EQ(tm->LuaTimers().size(), 1u);
    // The timer with the 0.5 s interval was added second, so its survival shows that the first one
    // was removed.
    EXPECT_FLOAT_EQ(tm->LuaTimers()[0]->interval, 0.5f);
    // In 3 s the remaining timer makes its two calls and then leaves the list by itself. Had the
    // other been the one kept, three calls would have been allowed.
    Steps(30, 0.1f);
    EXPECT_EQ(Eval("return #calls"), "2");
    EXPECT_TRUE(tm->LuaTimers().empty());

    // A raising function ends its own timer only; the engine reports the error.
    vtest::LogCapture log;
    Eval(R"(ticks = 0
        bad = function() error('timer boom') end
        local tm = Brimwork.LuaHelper.GetTimerManager()
        tm:AddTimer(bad, 0.25, -1)
        tm:AddTimer(function() ticks = ticks + 1 end, 0.25, -1))");
    // Each wait starts afresh at the step that made the call, so the overshoot is lost: 0.25 s
    // becomes 0.3 s with these steps. Carrying it over would give a fourth call by 1.0 s.
    Steps(10, 0.1f);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "timer boom"));
    // One report in 1 s shows that the failed timer does not run again, although it was added to
    // repeat without end.
    EXPECT_EQ(log.count("timer boom"), 1u);
    EXPECT_EQ(Eval("return ticks"), "3");  // at 0.3, 0.6 and 0.9 s
    ASSERT_EQ(tm->LuaTimers().size(), 2u); // the failed timer stays listed until removed
    Eval("Brimwork.LuaHelper.GetTimerManager():RemoveTimer(bad)");
    EXPECT_EQ(tm->LuaTimers().size(), 1u);
    EXPECT_EQ(Eval("Brimwork.LuaHelper.GetTimerManager().Interval = 3 return "
                   "Brimwork.LuaHelper.GetTimerManager().Interval"),
              "3");
}

TEST_F(BindManagersTest, NumberAnimationsDeliverTheEndValueOnce) {
    Eval(R"(
        local go = GameObject.New('Numbers')
        nu = go:AddComponent(Brimwork.NumberUtil)
        ints, floats, keyed = {}, {}, {}
        key = {}
        nu:ChangeIntValue(key, function(v) table.insert(ints, v) end, 0, 100, 1)
        nu:ChangeFloatValue('bar', function(v) table.insert(floats, v) end, 0, 1, 2)
    )");
    // The setter gets the start value inside the call, before any step.
    EXPECT_EQ(Eval("return table.concat(ints, ',')"), "0");
    Steps(4, 0.25f);
    // Integers move evenly: four quarter-second steps of a 1 s run add 25 each.
    EXPECT_EQ(Eval("return table.concat(ints, ',')"), "0,25,50,75,100");
    // Halfway through, an even run would give 0.5. Easing out gives 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_EQ(Eval("return floats[#floats]"), "0.75"); // 1 s of 2: eased out
    // Two more seconds pass the end of the float run at 2 s. The integer run ended earlier and
    // must add nothing in this time.
    Steps(8, 0.25f);
    EXPECT_EQ(Eval("return table.concat(ints, ',')"), "0,25,50,75,100");
    // The comparison is exact, so the last value has to be the end value itself and not a rounded
    // one close to it.
    EXPECT_EQ(Eval("local n = 0 for _, v in ipairs(floats) do if v == 1 then n = n + 1 end end return n"),
              "1");
    EXPECT_EQ(Eval("return floats[#floats]"), "1");
}

// No step is taken in this test, so an end value can come from Finish alone.
TEST_F(BindManagersTest, FinishMatchesTheSameKey) {
    struct Case {
        const char* key;   // the key the animations run under
        const char* other; // the key Finish is given
        const char* got;   // the setter's values after Finish
    };
    const Case cases[] = {
        {"key", "key", "0,10"},
        {"key", "{}", "0"}, // another table of the same shape is another key
        {"'bar'", "'bar'", "0,10"},
        {"7", "7", "0,10"}, // numbers match by value
        {"7", "8", "0"},
        {"obj", "obj", "0,10"}, // an engine object
        {"obj", "GameObject.New('x')", "0"},
    };
    // Globals, since each case below runs in a chunk of its own and has to name the same table and
    // object.
    Eval("nu = GameObject.New('Numbers'):AddComponent(Brimwork.NumberUtil) key = {} obj = "
         "GameObject.New('K')");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.other);
        // The keys are pasted in as Lua source, which is why "{}" makes a new table. The row 7 / 7
        // runs ChangeIntValue(7, ..., 0, 10, 5) and then Finish(7), which gives 0 at the start and
        // 10 from Finish.
        Eval(std::string("got = {} nu:ChangeIntValue(") + c.key +
             ", function(v) table.insert(got, v) end, 0, 10, 5) nu:Finish(" + c.other + ")");
        EXPECT_EQ(Eval("return table.concat(got, ',')"), c.got);
        // An animation left over from an unmatched case would be the older one under its key, and
        // a later Finish would end it instead of the new one. Where nothing is left, the call does
        // nothing.
        Eval(std::string("nu:Finish(") + c.key + ")"); // clear it for the next case
    }
    // Two animations under one key: Finish ends the older only.
    Eval(R"(a, b = {}, {}
        nu:ChangeIntValue(key, function(v) table.insert(a, v) end, 0, 1, 5)
        nu:ChangeIntValue(key, function(v) table.insert(b, v) end, 0, 2, 5)
        nu:Finish(key))");
    // The first run jumps to its end value 1, while the second has delivered just its start value.
    EXPECT_EQ(Eval("return table.concat(a, ',') .. '|' .. table.concat(b, ',')"), "0,1|0");
    // A setter that raises at the start fails the call.
    EXPECT_EQ(Eval("return tostring(pcall(function() nu:ChangeIntValue(key, function() error('no') end, 0, "
                   "1, 1) end))"),
              "false");
}

TEST_F(BindManagersTest, AddErrorShowsTheTextUnderMessage) {
    // The template: an ErrorPanel with its text element, made live and stored.
    SceneObject* live = SceneObject::CreateWith<engine::RectTransform>("ErrorPanel");
    SceneObject* textObject = SceneObject::CreateWith<engine::RectTransform>("Text");
    textObject->transform()->SetParent(live->transform(), false);
    // The panel refers to a text element on its child, so the template has to carry this link
    // inside the object tree as well as the objects.
    live->AddComponent<ErrorPanel>()->errorText = textObject->AddComponent<engine::Text>();
    auto errorTemplate = engine::ObjectTemplate::FromObject(*live);
    // With the original gone before anything is shown, the panel found later can come from the
    // template alone.
    engine::Engine::Destroy(live);
    Step();
    auto errorAssets = std::make_shared<MapAssets>();
    errorAssets->assets["prefabs-errorpanel|ErrorPanel"] = errorTemplate;
    Brimwork::LuaHelper::SetErrorPanelAssets(errorAssets);

    Eval("Brimwork.LuaHelper.AddError('attempt to index a nil value')");
    ASSERT_EQ(message->transform()->childCount(), 1);
    SceneObject* shown = message->transform()->GetChild(0)->sceneObject();
    auto* panel = shown->GetComponent<ErrorPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->errorText.get(), nullptr);
    // The link has to lead to the new child. One that still led to the original would be empty by
    // now.
    EXPECT_EQ(panel->errorText->sceneObject()->parentObject(), shown); // the copy's own text
    EXPECT_EQ(panel->errorText->text(), "attempt to index a nil value");

    // No template: nothing is shown, and the text reaches the log.
    errorAssets->assets.clear();
    vtest::LogCapture log;
    Eval("Brimwork.LuaHelper.AddError('second failure')");
    // The one child is the panel from the first error; the second adds none.
    EXPECT_EQ(message->transform()->childCount(), 1);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "second failure"));

    // No "Message": nothing at all.
    errorAssets->assets["prefabs-errorpanel|ErrorPanel"] = errorTemplate;
    engine::Engine::Destroy(message);
    // The destroyed object is gone after this step, so message may no longer be used and the log
    // is what remains to check.
    Step();
    log.clear();
    Eval("Brimwork.LuaHelper.AddError('third')");
    EXPECT_FALSE(log.contains("third"));
}

TEST_F(BindManagersTest, ClearMemoryCollectsTheScripts) {
    // A weak table does not keep its value alive, but the entry stays until a collection has run.
    // Nil therefore shows that ClearMemory collected within the call.
    EXPECT_EQ(Eval(R"(weak = setmetatable({}, { __mode = 'v' })
        weak[1] = {}
        Brimwork.Util.ClearMemory()
        return tostring(weak[1]))"),
              "nil");
    // With a resource manager, too.
    Eval("Brimwork.LuaHelper.GetResManager()");
    EXPECT_EQ(Eval("weak[1] = {} Brimwork.Util.ClearMemory() return tostring(weak[1])"), "nil");
}

// With the asset-bundle manager's own surface registered (before or after this folder's), the
// shared task handle is registered once and GetResManager hands out the manager as its class.
TEST_F(BindManagersTest, SharesOneStateWithTheBundlesSurface) {
    // Both orders are tried because whichever surface comes second meets the types they share
    // already registered.
    const std::vector<lua::Registrar> orders[] = {
        {lua::RegisterEngine, RegisterApp, RegisterBundles, RegisterScript},
        {lua::RegisterEngine, RegisterApp, RegisterScript, RegisterBundles},
    };
    for (const auto& order : orders) {
        // A fresh state for each order, separate from the fixture's host, so no earlier
        // registration can hide a missing one.
        ltest::ScriptedState all;
        for (lua::Registrar r : order) {
            ASSERT_NO_THROW(r(all->registry()));
        }
        // The pattern keeps the text before the first colon, which is the class name, and drops
        // whatever tostring puts after it.
        EXPECT_EQ(all.Eval("return tostring(Brimwork.LuaHelper.GetResManager()):match('^[^:]*')"),
                  "Brimwork.ResourceManager");
        // A name that was not registered would put "nil" in place of one of the three "table"
        // parts.
        EXPECT_EQ(
            all.Eval("return type(TaskHandle) .. type(Brimwork.TimerInfo) .. type(Brimwork.NumberUtil)"),
            "tabletabletable");
    }
}
