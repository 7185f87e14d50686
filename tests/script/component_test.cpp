// Script components: the life cycle with a small script set, class tables with "new", the file
// and table caches, marked children, look-ups, a raising OnDestroy, components outliving the
// host's state, and animation events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "lua/Error.h"
#include "lua/Registry.h"
#include "luamgr_fixture.h"
#include "script/LuaAnimationEvent.h"
#include "script/LuaComponent.h"

namespace {

using engine::SceneObject;

// A class script: the component calls A.new(owner) and uses the returned instance, which finds its
// functions through __index. runsA counts runs of the file and made counts instances, so the two
// tell a cached class from a repeated run.
constexpr const char* kClassA = R"(
runsA = (runsA or 0) + 1
local A = {}
A.__index = A
function A.new(owner)
    made = (made or 0) + 1
    return setmetatable({ owner = owner, id = made }, A)
end
function A:Awake() table.insert(trace, 'A.Awake') end
function A:Start() table.insert(trace, 'A.Start') end
function A:Update() table.insert(trace, 'A.Update') end
function A:LateUpdate() table.insert(trace, 'A.LateUpdate') end
function A:OnDestroy() table.insert(trace, 'A.OnDestroy') end
return A
)";

// A script without "new": the returned table itself serves as the module, so each component needs
// its own run of the file. Awake keeps the table in lastB so that tests can reach it from Lua, and
// version shows which text of the file was run.
constexpr const char* kPlainB = R"(
runsB = (runsB or 0) + 1
local B = { version = 1, data = { from = 'B' }, label = 'b' }
function B:Awake() lastB = self table.insert(trace, 'B.Awake') end
function B:Start() table.insert(trace, 'B.Start') end
function B:Update() table.insert(trace, 'B.Update') end
function B:FixedUpdate() fixedB = (fixedB or 0) + 1 end
function B:OnDestroy() table.insert(trace, 'B.OnDestroy') end
function B:Ping(...) pinged = select('#', ...) .. ':' .. tostring(self) end
function B.OnAnimationEvent(i) table.insert(trace, 'anim' .. tostring(i)) end
return B
)";

class ComponentTest : public stest::ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        Plain("UI/A.lua", kClassA);
        Plain("UI/B.lua", kPlainB);
        Plain("UI/Raise.lua",
              "local R = {}\nfunction R:OnDestroy() error('boom on destroy') end\nreturn R\n");
        Plain("UI/Number.lua", "return 5");
        Plain("UI/Bad.lua", "error('bad script')");
        StartHost();
        Eval("trace = {}");
    }

    // The scripts are set while the object is inactive; activation runs the creation work.
    LuaComponent* Make(const std::string& name, std::vector<std::string> scripts,
                       SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        // On an active object, AddComponent would run the creation work at once, with an empty
        // script list.
        o->SetActive(false);
        if (parent) {
            o->transform()->SetParent(parent->transform());
        }
        auto* c = o->AddComponent<LuaComponent>();
        c->m_luaScripts = std::move(scripts);
        o->SetActive(true);
        return c;
    }
    // Reads the trace and resets it, so each check covers what happened since the last one.
    std::string Trace() {
        const std::string t = Eval("return table.concat(trace, ',')");
        Eval("trace = {}");
        return t;
    }
};

TEST_F(ComponentTest, LifeCycleRunsEachMomentInModuleOrder) {
    LuaComponent* c = Make("Panel", {"UI/A", "UI/B"});
    // Awake runs during the activation in Make, before any step.
    EXPECT_EQ(Trace(), "A.Awake,B.Awake");
    ASSERT_TRUE(c->m_luaModules.has_value());
    ASSERT_EQ(c->m_luaModules->size(), 2u);
    // The table knows its object and transform; "new" received the component.
    lua::LuaRef a = c->GetLuaTable();
    EXPECT_EQ(a.Get("gameObject").As<SceneObject*>(), c->sceneObject());
    EXPECT_EQ(a.Get("transform").As<engine::Transform*>(), c->transform());
    EXPECT_EQ(a.Get("owner").As<LuaComponent*>(), c);
    // The members table exists even when no child is marked, so scripts can index it without a nil
    // check.
    EXPECT_TRUE(a.Get("members").isTable());

    Step();
    // Every Start comes before the first Update, in the same frame. B has no LateUpdate, and it is
    // passed over.
    EXPECT_EQ(Trace(), "A.Start,B.Start,A.Update,B.Update,A.LateUpdate");
    Step();
    EXPECT_EQ(Trace(), "A.Update,B.Update,A.LateUpdate");
    // A long frame, so that at least one fixed update falls into it. The exact number depends on
    // the fixed rate, hence the lower bound.
    Step(0.1f);
    EXPECT_GE(std::stoi(Eval("return fixedB")), 1);
    Trace();

    // Destroy takes effect at the end of the frame: the scripts get one more full round of updates
    // before OnDestroy.
    engine::Engine::Destroy(c->sceneObject());
    Step();
    EXPECT_EQ(Trace(), "A.Update,B.Update,A.LateUpdate,A.OnDestroy,B.OnDestroy");
}

TEST_F(ComponentTest, TemplatesCarryTheScriptList) {
    auto tpl = engine::ObjectTemplate::Parse(R"({"name": "Panel", "components": [
        {"type": "LuaComponent", "fields": {"m_luaScripts": ["UI/B", "UI/A"]}}]})");
    // The script list has to be filled in before the creation work runs, or no Awake would be
    // traced. The order follows the list in the template.
    SceneObject* copy = engine::Instantiate(*tpl);
    auto* c = copy->GetComponent<LuaComponent>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_luaScripts, (std::vector<std::string>{"UI/B", "UI/A"}));
    EXPECT_EQ(Trace(), "B.Awake,A.Awake");
}

TEST_F(ComponentTest, NewRunsTheFileOncePlainScriptsRunFromCachedBytes) {
    LuaComponent* c1 = Make("One", {"UI/A", "UI/B"});
    Plain("UI/B.lua", "return { version = 2 }"); // served from the cached bytes, not read again
    LuaComponent* c2 = Make("Two", {"UI/A", "UI/B"});
    // Two components, one run of A and two of B: a class table is kept and asked for a new
    // instance, while a plain script is run again for a table of its own.
    EXPECT_EQ(Eval("return runsA .. ',' .. runsB"), "1,2");
    EXPECT_EQ(c1->GetLuaTable().Get("id").ToNumber(), 1);
    EXPECT_EQ(c2->GetLuaTable().Get("id").ToNumber(), 2);
    EXPECT_EQ(c2->GetLuaTable("B").Get("version").ToNumber(), 1);
    // The table cache holds the class script but not the plain one, which is found in the file
    // cache as bytes.
    EXPECT_EQ(Brimwork::LuaManager::tableCaches().count("UI/A"), 1u);
    EXPECT_EQ(Brimwork::LuaManager::tableCaches().count("UI/B"), 0u);
    EXPECT_EQ(Brimwork::LuaManager::fileCaches().count("UI/B"), 1u);
}

TEST_F(ComponentTest, LookUpsAndCalls) {
    LuaComponent* c = Make("Panel", {"UI/A", "UI/B", "UI/Number"});
    EXPECT_TRUE(c->GetLuaTable("A").Get("Awake").isFunction());
    EXPECT_EQ(c->GetLuaTable("B").Get("label").ToString(), "b");
    EXPECT_FALSE(c->GetLuaTable("UI/B").valid()); // only the part after the last "/" is compared
    // A script that returned no table cannot be looked up by its name either.
    EXPECT_FALSE(c->GetLuaTable("Number").valid());
    // Only B has this member, although A comes first: the search goes on past modules that lack
    // it.
    EXPECT_EQ(c->GetLuaMember("data").Get("from").ToString(), "B");
    EXPECT_FALSE(c->GetLuaMember("label").valid()); // not a table
    EXPECT_EQ(c->GetLuaMemberObject("label").ToString(), "b");
    EXPECT_FALSE(c->GetLuaMemberObject("nothing").valid());

    // Ping is declared with a colon, so its self takes the first argument, 1, and "x" is the one
    // left to count. A table passed in front would make it "2:".
    c->CallLuaFunction("Ping", {1, "x"});
    EXPECT_EQ(Eval("return pinged:sub(1, 2)"), "1:"); // exactly the arguments given, no table first
    // A function that no module defines is passed over without an error.
    c->CallLuaFunction("Nope", {});
    // The same from the scripts.
    c->GetLuaTable("B").SetField("me", lua::Arg(c));
    EXPECT_EQ(Eval("local c = lastB.me c:CallLuaFunction('Ping', 1, 2, 3) return pinged:sub(1, 2)"), "2:");
    EXPECT_EQ(Eval("return lastB.me:GetLuaTable('B').label"), "b");
}

TEST_F(ComponentTest, MarkedChildrenStopAtOtherComponents) {
    SceneObject* panel = SceneObject::Create("Panel");
    // The children are collected when the scripts are created, so the panel stays inactive until
    // its tree is complete.
    panel->SetActive(false);
    auto child = [](SceneObject* parent, const char* name, bool member) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetParent(parent->transform());
        if (member) {
            o->setTag("Member");
        }
        return o;
    };
    SceneObject* group = child(panel, "Group", false);
    child(group, "Button", true);
    SceneObject* sub = child(panel, "Sub", true);
    // Its own component makes Sub the owner of the marked children below it.
    sub->AddComponent<LuaComponent>();
    child(sub, "Inner", true);
    child(panel, "Button", true); // a later child of the same name replaces the earlier one
    auto* c = panel->AddComponent<LuaComponent>();
    c->m_luaScripts = {"UI/B"};
    panel->SetActive(true);

    lua::LuaRef members = c->GetLuaTable().Get("members");
    // The panel's children are Group, Sub and Button, so index 2 is the later Button and not the
    // one inside Group.
    EXPECT_EQ(members.Get("Button").As<SceneObject*>(), panel->transform()->GetChild(2)->sceneObject());
    // Sub itself is marked and belongs to the panel; the search stops below it, so Inner is
    // missing.
    EXPECT_EQ(members.Get("Sub").As<SceneObject*>(), sub);
    EXPECT_FALSE(members.Get("Inner").valid());
    EXPECT_FALSE(members.Get("Group").valid());
}

TEST_F(ComponentTest, PerFrameFunctionsAreThoseOfTheRun) {
    Make("Panel", {"UI/B"});
    Step();
    Trace();
    // Set after the script has run, this function is not picked up. The per-frame functions are
    // gathered once and not looked up in each frame.
    Eval("lastB.LateUpdate = function() table.insert(trace, 'late') end");
    Step();
    EXPECT_EQ(Trace(), "B.Update");
}

TEST_F(ComponentTest, ScriptsWithoutTableOrFailing) {
    vtest::LogCapture log;
    LuaComponent* c = Make("Panel", {"UI/Number", "UI/B"});
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "Lua脚本没有返回Table对象：UI/Number"));
    // The script without a table keeps its place with an empty reference, so the positions still
    // match the script list.
    ASSERT_EQ(c->m_luaModules->size(), 2u);
    EXPECT_FALSE((*c->m_luaModules)[0].luaTable.valid());
    EXPECT_TRUE((*c->m_luaModules)[1].luaTable.valid());

    log.clear();
    LuaComponent* bad = Make("Bad", {"UI/B", "UI/Bad", "UI/A"});
    EXPECT_TRUE(log.contains("bad script"));
    ASSERT_TRUE(bad->m_luaModules.has_value());
    EXPECT_EQ(bad->m_luaModules->size(), 1u); // the modules after the failing one are not made

    log.clear();
    LuaComponent* missing = Make("Missing", {"UI/Nowhere"});
    // A missing file is reported by name and leaves a module list that exists but is empty.
    EXPECT_TRUE(log.contains("UI/Nowhere"));
    EXPECT_TRUE(missing->m_luaModules->empty());
    EXPECT_EQ(Brimwork::LuaManager::fileCaches().count("UI/Nowhere"), 1u); // cached as absent
}

TEST_F(ComponentTest, RaisingOnDestroyStillReleasesEveryReference) {
    // Taken before the component exists, so an equal count at the end means that each reference it
    // took was given back.
    const int before = state().liveReferences();
    LuaComponent* c = Make("Panel", {"UI/Raise", "UI/B"});
    EXPECT_GT(state().liveReferences(), before);
    Trace();

    vtest::LogCapture log;
    // DestroyImmediate does all its work within the call, so the count can be compared without a
    // step.
    engine::Engine::DestroyImmediate(c->sceneObject());
    EXPECT_TRUE(log.contains("boom on destroy"));
    EXPECT_EQ(Trace(), ""); // the module after the failing one is not called
    EXPECT_EQ(state().liveReferences(), before);
}

TEST_F(ComponentTest, ComponentsDestroyedAfterCloseDoNotCallIn) {
    LuaComponent* c = Make("Panel", {"UI/A", "UI/B"});
    SceneObject* o = c->sceneObject();
    // Closes the Lua state while the component lives on. Its updates and its destruction must then
    // leave Lua alone, and the log is the place where a failed call would show.
    host()->Close();
    vtest::LogCapture log;
    Step();
    engine::Engine::DestroyImmediate(o);
    Step();
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.all();
}

TEST_F(ComponentTest, AnimationEventsReachTheNearestComponent) {
    LuaComponent* panel = Make("Panel", {"UI/B"});
    SceneObject* model = SceneObject::Create("Model");
    model->transform()->SetParent(panel->transform());
    // Sits on a child without a script component of its own, so the receiver has to be found
    // further up, on the panel.
    auto* forward = model->AddComponent<LuaAnimationEvent>();
    Trace();

    engine::AnimationEvent ev;
    ev.functionName = "OnAnimationEvent";
    ev.intParameter = 7;
    // The return value tells whether the name is one this component handles. OnAnimationEvent in B
    // is declared with a dot, so it gets the number and no table.
    EXPECT_TRUE(forward->ReceiveAnimationEvent("OnAnimationEvent", ev));
    EXPECT_FALSE(forward->ReceiveAnimationEvent("Other", ev));
    EXPECT_EQ(Trace(), "anim7");
    EXPECT_EQ(forward->luaEventReceiver.get(), panel);

    // A destroyed receiver reads as none: the next event finds the current one.
    SceneObject* panelObject = panel->sceneObject();
    // Removes the component but keeps its object, so a new component can take its place at the
    // same spot.
    engine::Engine::DestroyImmediate(panel);
    // The object is already active, so the creation work runs here with an empty list; the scripts
    // set afterwards wait until their table is asked for.
    auto* again = panelObject->AddComponent<LuaComponent>();
    again->m_luaScripts = {"UI/B"};
    forward->OnAnimationEvent(9);
    EXPECT_EQ(Trace(), "B.OnDestroy,anim9"); // asking for the table runs the scripts, Awake is not called
    EXPECT_EQ(forward->luaEventReceiver.get(), again);

    engine::Engine::DestroyImmediate(again);
    // With no receiver left on the way up, the event raises an error and is not dropped silently.
    EXPECT_THROW(forward->OnAnimationEvent(1), lua::Error);
}

} // namespace
