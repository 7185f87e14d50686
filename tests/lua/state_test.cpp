// The state: tracebacks, references after close, function calls by name, beats and tasks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "engine/core/Engine.h"
#include "lua/BeatLoop.h"
#include "lua/LuaApi.h"
#include "lua/ScriptTasks.h"

namespace {

// Exercises a Lua state from the C++ side: running chunks, calling functions by name, holding
// references, closing, and collecting garbage. The later tests attach a BeatLoop component to a
// scene object, so that engine steps drive Lua handlers and coroutines. Much of the file concerns
// lifetime: references and the loop can outlive the state they point to and must notice that it
// has closed. Errors are checked by route as well, since a direct call throws to its caller while
// a failure inside a frame goes to the log.
TEST(LuaState, ErrorsCarryATraceback) {
    ltest::ScriptedState lua;
    try {
        // The second argument names the chunk, hence "Failing:1:" in the message. inner() and
        // outer() are plain calls; written as "return inner()" it would be a tail call, and outer
        // would vanish from the traceback.
        lua->DoString("local function inner() error('boom') end\nlocal function outer() inner() end\nouter()",
                      "Failing");
        FAIL();
    } catch (const lua::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Failing:1: boom"), std::string::npos) << msg;
        EXPECT_NE(msg.find("stack traceback:"), std::string::npos) << msg;
        EXPECT_NE(msg.find("in function 'outer'"), std::string::npos) << msg;
    }
    // A compile error is reported as well, and the state goes on.
    EXPECT_THROW(lua->DoString("this is not lua"), lua::Error);
    EXPECT_EQ(lua.Eval("return 1 + 1"), "2");
}

TEST(LuaState, CallFunctionByName) {
    ltest::ScriptedState lua;
    // Has to exist before the lookups below, whose message it is to catch.
    vtest::LogCapture log;
    lua->DoString("Game = { Sum = function(a, b) return a + b, 'ok' end } function Main() return 'main' end");
    auto r = lua->CallFunction("Game.Sum", {2, 3});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].ToNumber(), 5);
    EXPECT_EQ((*r)[1].ToString(), "ok");
    EXPECT_EQ((*lua->CallFunction("Main"))[0].ToString(), "main");
    // A missing function gives an empty optional and a log line, not an exception.
    EXPECT_FALSE(lua->CallFunction("Game.Missing").has_value());
    // The very first part is already nil here, so the walk along the dotted name must stop there
    // and not index it.
    EXPECT_FALSE(lua->CallFunction("Nothing.At.All").has_value());
    EXPECT_TRUE(log.contains("Game.Missing"));
}

TEST(LuaState, ReferencesReleasedAndCheckedAfterClose) {
    ltest::ScriptedState lua;
    // Counts are taken relative to this, because the state may already hold references of its own.
    const int base = lua->liveReferences();
    lua::LuaRef fn = lua->DoString("return function(x) return x * 2 end")[0];
    lua::LuaRef copy = fn;
    // fn and copy count separately, although both refer to the same function.
    EXPECT_EQ(lua->liveReferences(), base + 2);
    EXPECT_EQ(fn.Call(21)[0].ToNumber(), 42);
    copy.Release();
    EXPECT_EQ(lua->liveReferences(), base + 1);
    lua::LuaRef once = fn;
    // CallOnce gives up its reference after the call, so the count, raised by making once, returns
    // to base + 1.
    once.CallOnce(1);
    EXPECT_FALSE(once.valid());
    EXPECT_EQ(lua->liveReferences(), base + 1);

    // From here on fn outlives its state: it must report itself invalid, throw when called and
    // accept a Release.
    lua->Close();
    EXPECT_FALSE(fn.valid());
    EXPECT_FALSE(fn.stateAlive());
    EXPECT_THROW(fn.Call(1), lua::Error);
    fn.Release(); // nothing to release any more; must not touch the closed state
    lua::LuaRef moved = std::move(copy);
    EXPECT_FALSE(moved.valid());
}

// A binding that closes the state its caller runs on (a script destroying the object that holds its
// own host): the running call finishes on the state, which closes once the call has returned.
TEST(LuaState, ClosedInsideItsOwnCallClosesWhenTheCallReturns) {
    // Static, so that the captureless lambdas below can reach it.
    static std::unique_ptr<ltest::ScriptedState>* holder = nullptr;
    static int marks = 0;
    auto lua = std::make_unique<ltest::ScriptedState>();
    holder = &lua;
    // The statics keep their values if the test is repeated in one process, so the count starts
    // over here.
    marks = 0;
    struct Closer {};
    (*lua)->registry()
        .Class<Closer>("Closer")
        .Static("Close", [] { (*holder)->state.reset(); })
        .Static("Mark", [] { ++marks; });
    // A reference that takes no part in the call; its becoming invalid shows that the state itself
    // has closed.
    lua::LuaRef probe = (*lua)->DoString("return {}")[0];
    // After Close the function still allocates 200 strings, forces a full collection and marks
    // again. All of this needs a living Lua state, so closing at once would break it before the
    // second mark.
    lua::LuaRef fn = (*lua)->DoString(R"(
        return function()
            Closer.Mark()
            Closer.Close()
            local t = {}
            for i = 1, 200 do t[i] = tostring(i) end
            collectgarbage()
            Closer.Mark()
            return t, 'done'
        end)")[0];
    std::vector<lua::LuaRef> results = fn.Call();
    EXPECT_EQ(marks, 2) << "the call ran to its end";
    EXPECT_FALSE(probe.valid());
    EXPECT_FALSE(fn.valid());
    for (const lua::LuaRef& r : results) {
        EXPECT_FALSE(r.valid()) << "results of a closed state are empty";
    }
    holder = nullptr;
}

TEST(LuaState, CollectFreesGarbage) {
    ltest::ScriptedState lua;
    lua->DoString("junk = {} for i = 1, 100000 do junk[i] = { i } end");
    const int before = lua->MemoryKB();
    // The global is the only thing holding the 100000 small tables, so clearing it makes them
    // collectable; the memory is measured before that.
    lua->DoString("junk = nil");
    lua->Collect();
    EXPECT_LT(lua->MemoryKB(), before);
}

class BeatTest : public vtest::EngineTest {};

TEST_F(BeatTest, BeatsRunInFrameOrder) {
    ltest::ScriptedState lua;
    // The update handler is registered first, yet 'fixed' must come out first: the order comes
    // from the frame, not from registration. The owner passed to Add arrives as the handler's
    // first argument, ahead of dt. The failing handler is added last to UpdateBeat, so 'late' in
    // the result shows that the frame went on after it.
    lua->DoString(R"(
        order = {}
        UpdateBeat:Add(function(dt) order[#order + 1] = 'update' end)
        LateUpdateBeat:Add(function() order[#order + 1] = 'late' end)
        local owner = { tag = 'fixed' }
        FixedUpdateBeat:Add(function(self, dt) order[#order + 1] = self.tag end, owner)
        UpdateBeat:Add(function() error('one bad handler') end)
    )");
    engine::SceneObject* go = engine::SceneObject::Create("GameManager");
    auto* loop = go->AddComponent<lua::BeatLoop>();
    loop->SetState(lua.state.get());
    vtest::LogCapture log;
    Step(0.02f); // one fixed step of 0.02
    EXPECT_EQ(lua.Eval("return table.concat(order, ',')"), "fixed,update,late");
    EXPECT_TRUE(log.contains("one bad handler")); // logged, the other handlers still ran
    // Beats stop with the state: no call into a closed state.
    lua->Close();
    // The loop component still points at the closed state, and this step must pass without calling
    // into it.
    Step(0.02f);
}

TEST_F(BeatTest, ScriptTasksWaitStepAndStop) {
    ltest::ScriptedState lua;
    engine::SceneObject* go = engine::SceneObject::Create("GameManager");
    auto* host = go->AddComponent<lua::BeatLoop>();
    // Must precede the chunk, which uses start, step and wait; Lua's own coroutine table has none
    // of them.
    lua::ScriptTasks::Register(*lua, host);
    lua->DoString(R"(
        log = {}
        co = coroutine.start(function(tag)
            log[#log + 1] = tag .. '0'
            coroutine.step()
            log[#log + 1] = tag .. '1'
            coroutine.wait(0.5)
            log[#log + 1] = tag .. '2'
        end, 'a')
        other = coroutine.start(function()
            while true do log[#log + 1] = 'b' coroutine.step() end
        end)
    )");
    EXPECT_EQ(lua.Eval("return table.concat(log, ',')"), "a0,b"); // first steps run at once
    // Both tasks resume after their step: co adds 'a1' and begins its 0.5 second wait, and other
    // adds another 'b'.
    Step(0.1f);
    EXPECT_EQ(lua.Eval("return table.concat(log, ',')"), "a0,b,a1,b");
    lua->DoString("coroutine.stop(other)");
    Step(0.1f);
    // The wait has now seen 0.1 + 0.5 = 0.6 seconds, so 'a2' appears. co has then finished and
    // other was stopped, which leaves no running task.
    Step(0.5f);
    EXPECT_EQ(lua.Eval("return table.concat(log, ',')"), "a0,b,a1,b,a2");
    EXPECT_EQ(lua::ScriptTasks::RunningCount(*lua), 0);

    vtest::LogCapture log;
    // The error comes after a step, so it is raised in a later frame, when this DoString has long
    // returned; the log is the place left to report it.
    lua->DoString("coroutine.start(function() coroutine.step() error('late failure') end)");
    Step(0.1f);
    EXPECT_TRUE(log.contains("late failure"));
}

} // namespace
