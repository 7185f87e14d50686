// Scripts that destroy their own object at once, from every place where native code walks a list
// and calls into the scripts: the walk stops, nothing after the destruction is called, and nothing
// reads freed memory (these cases run under the address sanitizer).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "engine/core/Engine.h"
#include "lua/BeatLoop.h"
#include "luamgr_fixture.h"
#include "script/LuaComponent.h"
#include "script/TimerManager.h"

namespace {

using engine::SceneObject;

// Destroys its own object in the moment named by the global killAt.
constexpr const char* kKiller = R"(
local K = {}
local function kill(self, moment)
    if moment == killAt then
        table.insert(trace, 'kill:' .. moment)
        GameObject.DestroyImmediate(self.gameObject)
        table.insert(trace, 'back:' .. moment)
    end
end
function K:Awake() kill(self, 'Awake') end
function K:Start() kill(self, 'Start') end
function K:Update() kill(self, 'Update') end
function K:LateUpdate() kill(self, 'LateUpdate') end
function K:FixedUpdate() kill(self, 'FixedUpdate') end
function K:Ping() kill(self, 'Ping') end
return K
)";

// A second script on the same component that records every call it gets.
constexpr const char* kAfter = R"(
local A = {}
for _, m in ipairs({ 'Awake', 'Start', 'Update', 'LateUpdate', 'FixedUpdate', 'Ping', 'OnDestroy' }) do
    A[m] = function() table.insert(trace, 'after:' .. m) end
end
return A
)";

// What the game manager does when its object goes: the Lua host is closed with it.
class ClosesHostOnDestroy : public engine::Behaviour {
public:
    std::string typeName() const override { return "ClosesHostOnDestroy"; }
    void OnDestroy() override {
        if (auto* host = AppFacade::Instance().GetManager<Brimwork::LuaManager>(ManagerName::Lua)) {
            host->Close();
        }
    }
};

class SelfDestroyTest : public stest::ScriptHostTest {
protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        Plain("UI/Killer.lua", kKiller);
        Plain("UI/After.lua", kAfter);
        StartHost();
        Eval("trace = {}");
    }

public: // the case table reaches these
    using ScriptHostTest::Eval;
    using ScriptHostTest::gameManager;
    using ScriptHostTest::state;
    std::string Trace() { return Eval("return table.concat(trace, ',')"); }
};

TEST_F(SelfDestroyTest, ComponentMomentsStopTheWalkOnceTheObjectIsGone) {
    struct Row {
        const char* moment;
        float dt; // the frame that reaches the moment (fixed steps need a long one)
    };
    const Row rows[] = {{"Awake", 0}, {"Start", 1.0f / 60}, {"Update", 1.0f / 60},
                        {"LateUpdate", 1.0f / 60}, {"FixedUpdate", 0.1f}, {"Ping", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        Eval(std::string("trace = {} killAt = '") + row.moment + "'");
        SceneObject* o = SceneObject::Create("Victim");
        o->SetActive(false);
        auto* c = o->AddComponent<LuaComponent>();
        c->m_luaScripts = {"UI/Killer", "UI/After"};
        o->SetActive(true);
        engine::Ref<SceneObject> victim(o);
        if (std::string(row.moment) == "Ping") {
            c->CallLuaFunction("Ping", {lua::Arg(c->GetLuaTable("Killer"))});
        } else if (row.dt > 0) {
            Step(row.dt);
        }
        EXPECT_FALSE(victim) << "the object is destroyed at once";
        const std::string trace = Trace();
        const std::string m = row.moment;
        EXPECT_NE(trace.find("kill:" + m + ",after:OnDestroy,back:" + m), std::string::npos) << trace;
        EXPECT_EQ(trace.find("after:" + m), std::string::npos) << "the walk went on: " << trace;
        Step(); // a later frame calls nothing of the destroyed component
        EXPECT_EQ(Trace(), trace);
    }
}

// The host's object carries what the game manager does on destruction, so each of these closes the
// Lua state while the script that asked for it is still running on it.
TEST_F(SelfDestroyTest, ScriptsDestroyingTheHostObjectCloseTheHostAfterTheirCall) {
    Plain("UI/HostKiller.lua", "local K = {}\nfunction K:Update() kill() end\nreturn K\n");
    struct Row {
        const char* where;
        std::function<void(SelfDestroyTest&)> setUp; // makes the host's object run kill() in a later frame
    };
    const Row rows[] = {
        {"beat",
         [](SelfDestroyTest& t) {
             t.Eval("function Update() kill() end");
             t.gameManager->GetComponent<lua::BeatLoop>()->SetState(&t.state()); // beats are looked up then
         }},
        {"script task", [](SelfDestroyTest& t) { t.Eval("coroutine.start(function() coroutine.step() kill() end)"); }},
        {"component",
         [](SelfDestroyTest& t) {
             t.gameManager->SetActive(false);
             t.gameManager->AddComponent<LuaComponent>()->m_luaScripts = {"UI/HostKiller"};
             t.gameManager->SetActive(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        if (!host()) {
            gameManager = SceneObject::Create("GameManager");
            StartHost();
        }
        gameManager->AddComponent<ClosesHostOnDestroy>();
        Eval(R"(
            function kill()
                print('kill ' .. tostring(GameObject.Find('GameManager') ~= nil))
                GameObject.DestroyImmediate(GameObject.Find('GameManager'))
                -- the call goes on to its end on the state it started on
                local t = {}
                for i = 1, 100 do t[i] = tostring(i) end
                collectgarbage()
                print('back ' .. tostring(GameObject.Find('GameManager') ~= nil))
            end
        )");
        lua::LuaRef probe = state().DoString("return {}")[0];
        row.setUp(*this);
        vtest::LogCapture log;
        Step();
        Step();
        EXPECT_EQ(host(), nullptr);
        EXPECT_FALSE(probe.valid()) << "the host's state is closed";
        EXPECT_TRUE(log.contains("kill true"));
        EXPECT_TRUE(log.contains("back false"));
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.all();
    }
}

TEST_F(SelfDestroyTest, NumberAnimationSetterDestroyingItsObjectEndsTheWalk) {
    Eval(R"(
        go = GameObject.New('Numbers')
        local nu = go:AddComponent(Brimwork.NumberUtil)
        nu:ChangeIntValue('a', function(v)
            table.insert(trace, 'a' .. v)
            if v > 0 then GameObject.DestroyImmediate(go) end
        end, 0, 100, 1)
        nu:ChangeIntValue('b', function(v) table.insert(trace, 'b' .. v) end, 0, 100, 1)
    )");
    Step(0.5f);
    EXPECT_EQ(Trace(), "a0,b0,a50");
    Step(0.5f);
    EXPECT_EQ(Trace(), "a0,b0,a50");
}

TEST_F(SelfDestroyTest, TimerDestroyingItsManagersObjectStopsTheOtherTimers) {
    AppFacade::Instance().AddManager<Brimwork::TimerManager>(ManagerName::Timer);
    // The host goes with the object, so the timers report through the log.
    Eval(R"(
        local tm = Brimwork.LuaHelper.GetTimerManager()
        tm:AddTimer(function()
            print('timer kill')
            GameObject.DestroyImmediate(GameObject.Find('GameManager'))
            print('timer back')
        end, 0.5, -1)
        tm:AddTimer(function() print('timer other') end, 0.5, -1)
    )");
    vtest::LogCapture log;
    Steps(4, 0.25f);
    EXPECT_EQ(SceneObject::Find("GameManager"), nullptr);
    EXPECT_TRUE(log.contains("timer kill"));
    EXPECT_TRUE(log.contains("timer back"));
    EXPECT_FALSE(log.contains("timer other")) << log.all();
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty()) << log.all();
}

} // namespace
