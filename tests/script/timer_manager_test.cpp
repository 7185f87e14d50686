// Script timers with a driven clock: loop counts, removal by function and by handle, a raising
// timer function, the refused requests, and the event tick over TimerInfo entries.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/Base.h"
#include "app/Manager.h"
#include "app/ManagerName.h"
#include "engine/core/Engine.h"
#include "script/ITimerBehaviour.h"
#include "script/SoundManager.h"
#include "script/TimerManager.h"
#include "support/TestSupport.h"

using Brimwork::TimerInfo;
using Brimwork::TimerManager;
using engine::SceneObject;

namespace {

// Drives the timer manager with fixed frame lengths, so each expected call count follows from
// frames times frame length. Script timers are added as functions that record the time of each
// call, then removed by function or by handle while LuaTimers() shows which records remain. The
// event tick is a separate path: TimerInfo entries are registered with the manager, which calls
// TimerUpdate on their receivers at its own interval. Both paths advance only when the test steps
// the engine.
constexpr float kDt = 0.1f;

class Receiver : public engine::Behaviour, public Brimwork::ITimerBehaviour {
public:
    int updates = 0;
    void TimerUpdate() override { ++updates; }
};

class TimerManagerTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Created before the manager is added, as the facade's managers are components of the
        // object with this name.
        SceneObject::Create("GameManager");
        AppFacade::Instance().AddManager<TimerManager>(ManagerName::Timer);
        tm = AppFacade::Instance().GetManager<TimerManager>(ManagerName::Timer);
    }

public:
    void Frames(int n) { Steps(n, kDt); }
    // A function that records the frame time of each call.
    TimerManager::Function Recorder(std::vector<float>& calls, const void* identity = nullptr) {
        // The list is captured by reference and must outlive the timer. The identity pointer is
        // what RemoveTimer compares; the recording function itself plays no part in the match.
        return TimerManager::Function([&calls] { calls.push_back(engine::Time::time()); }, identity);
    }

    // Not owned. It is fetched anew in each SetUp, so a pointer kept from before a restart must
    // not be used.
    TimerManager* tm = nullptr;
};

} // namespace

TEST_F(TimerManagerTest, LoopCounts) {
    struct Case {
        int loop;
        size_t calls;
        bool stillListed;
    };
    // Loop 0 behaves like 1, and -1 repeats until removed. The run lasts 40 frames of 0.1 s, or 4
    // s, which at 0.5 s gives 4 / 0.5 = 8 calls for the endless case.
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {3, 3, false}, {-1, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        // The framework has already run SetUp, so each case first tears that engine down and
        // starts another. The last SetUp is left for the framework's own TearDown.
        TearDown();
        SetUp();
        std::vector<float> calls;
        tm->AddTimer(Recorder(calls), 0.5f, c.loop);
        EXPECT_EQ(tm->LuaTimers().size(), 1u);
        Frames(4);
        EXPECT_TRUE(calls.empty()); // never at once: one full interval first
        Frames(36);                 // 4 s
        ASSERT_EQ(calls.size(), c.calls);
        for (size_t i = 0; i < calls.size(); ++i) {
            // Call i is due at 0.5 * (i + 1) seconds. The tolerance is half a frame, so a call
            // that comes one frame late fails.
            EXPECT_NEAR(calls[i], 0.5f * static_cast<float>(i + 1), 0.05f);
        }
        EXPECT_EQ(tm->LuaTimers().size(), c.stillListed ? 1u : 0u);
    }
}

TEST_F(TimerManagerTest, DefaultLoopCallsOnce) {
    std::vector<float> calls;
    tm->AddTimer(Recorder(calls), 0.5f);
    // Three seconds leave room for six calls, so a single one shows that the timer ended by
    // itself.
    Frames(30);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(tm->LuaTimers().empty());
}

TEST_F(TimerManagerTest, RefusedRequests) {
    vtest::LogCapture log;
    std::vector<float> calls;
    EXPECT_EQ(tm->AddTimer(Recorder(calls), 0.0f), engine::TaskHandle());
    EXPECT_EQ(tm->AddTimer(Recorder(calls), -1.0f, 3), engine::TaskHandle());
    EXPECT_TRUE(log.texts().empty()); // no log for a non-positive interval
    // An empty function is refused later than a bad interval: the interval and loop count are
    // logged first, then the warning.
    EXPECT_EQ(tm->AddTimer(TimerManager::Function(), 0.5f, 2), engine::TaskHandle());
    EXPECT_EQ(log.texts(engine::LogLevel::Info),
              (std::vector<std::string>{"call timer:0.5", "call timer loop:2"}));
    EXPECT_EQ(log.texts(engine::LogLevel::Warning), (std::vector<std::string>{"timer function not exist"}));
    Frames(20);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(tm->LuaTimers().empty());
}

TEST_F(TimerManagerTest, RemoveByFunctionTakesTheOlderOne) {
    static const int f = 0;
    std::vector<float> older, newer;
    tm->AddTimer(Recorder(older, &f), 0.5f, -1);
    // One frame apart, so the two timers differ in age while sharing the identity &f.
    Frames(1);
    tm->AddTimer(Recorder(newer, &f), 0.5f, -1);
    tm->RemoveTimer(Recorder(older, &f)); // a fresh copy of the same script function
    Frames(20);
    EXPECT_TRUE(older.empty());
    // Added after frame 1 and then run for 20 frames, or 2 s: four calls at 0.5 s.
    EXPECT_EQ(newer.size(), 4u);
    ASSERT_EQ(tm->LuaTimers().size(), 1u);
    tm->RemoveTimer(Recorder(newer, &f));
    tm->RemoveTimer(Recorder(newer, &f)); // no match left: nothing happens
    Frames(20);
    EXPECT_EQ(newer.size(), 4u);
    EXPECT_TRUE(tm->LuaTimers().empty());

    // A function without identity is never "the same" as another.
    std::vector<float> plain;
    tm->AddTimer(Recorder(plain), 0.5f, -1);
    tm->RemoveTimer(Recorder(plain));
    EXPECT_EQ(tm->LuaTimers().size(), 1u);
}

TEST_F(TimerManagerTest, RemoveByHandle) {
    std::vector<float> a, b;
    engine::TaskHandle ha = tm->AddTimer(Recorder(a), 0.5f, -1);
    engine::TaskHandle hb = tm->AddTimer(Recorder(b), 0.5f, -1);
    EXPECT_TRUE(ha.running());
    Frames(6);
    tm->RemoveTimer(ha);
    EXPECT_FALSE(ha.running());
    Frames(10);
    // The first 6 frames reach 0.6 s, so both timers have fired once. By 1.6 s the remaining one
    // has fired at 0.5, 1.0 and 1.5.
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 3u);
    tm->RemoveTimer(hb);
    EXPECT_TRUE(tm->LuaTimers().empty());
}

TEST_F(TimerManagerTest, TimerRemovingItselfFromItsFunction) {
    int calls = 0;
    // Declared ahead of the timer so the lambda can capture it by reference. It is filled in by
    // the time the function runs, because the first call waits a full interval.
    engine::TaskHandle self;
    self = tm->AddTimer(TimerManager::Function([&] {
                            ++calls;
                            tm->RemoveTimer(self);
                        }),
                        0.5f, -1);
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tm->LuaTimers().empty());
}

TEST_F(TimerManagerTest, RaisingFunctionEndsOnlyItsTimer) {
    vtest::LogCapture log;
    int raised = 0;
    std::vector<float> other;
    engine::TaskHandle bad = tm->AddTimer(TimerManager::Function([&] {
                                              ++raised;
                                              throw std::runtime_error("script error in timer");
                                          }),
                                          0.5f, -1);
    tm->AddTimer(Recorder(other), 0.5f, -1);
    Frames(25);
    EXPECT_EQ(raised, 1); // the task ended with its error
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "script error in timer"));
    EXPECT_EQ(other.size(), 5u);
    // Its record stays until removed.
    ASSERT_EQ(tm->LuaTimers().size(), 2u);
    tm->RemoveTimer(bad);
    EXPECT_EQ(tm->LuaTimers().size(), 1u);
}

TEST_F(TimerManagerTest, EventTick) {
    SceneObject* o = SceneObject::Create("receivers");
    auto* r1 = o->AddComponent<Receiver>();
    auto* r2 = o->AddComponent<Receiver>();
    // Shared with the manager, so the test can read tick and change stop on the registered entry
    // itself.
    auto e1 = std::make_shared<TimerInfo>("one", r1);
    auto e2 = std::make_shared<TimerInfo>("two", r2);
    tm->AddTimerEvent(e1);
    tm->AddTimerEvent(e1); // registered once
    tm->AddTimerEvent(e2);
    EXPECT_EQ(tm->Objects().size(), 2u);
    EXPECT_EQ(tm->Interval(), 0.0f);

    Step(0.25f); // the manager's first frame starts the tick
    EXPECT_EQ(tm->Interval(), 1.0f);
    Step(0.25f); // the first tick comes in the next frame's repeating calls
    EXPECT_EQ(r1->updates, 1);
    // Five frames in all. The tick began at 0.25 s with an interval of 1 s, so the second one
    // falls due at 1.25 s.
    Steps(3, 0.25f); // 1.25 s
    EXPECT_EQ(r1->updates, 2);
    EXPECT_EQ(e1->tick, 2);

    tm->StopTimerEvent(e1);
    tm->RemoveTimerEvent(e2);
    tm->ResumeTimerEvent(e2); // cancels the removal
    tm->ResumeTimerEvent(e1); // clears the delete mark only: e1 stays stopped
    // Runs to 2.25 s and brings the third tick: the stopped e1 is passed over but stays listed,
    // and e2 is called.
    Steps(4, 0.25f);
    EXPECT_EQ(r1->updates, 2);
    EXPECT_EQ(r2->updates, 3);
    EXPECT_EQ(tm->Objects().size(), 2u);

    tm->RemoveTimerEvent(e2);
    Steps(4, 0.25f);
    EXPECT_EQ(r2->updates, 3); // no call once marked
    // Removal only marks the entry; the next tick skips it and takes it off the list.
    EXPECT_EQ(tm->Objects().size(), 1u);

    tm->StopTimer();
    // Setting an interval doesn't restart a stopped tick. Clearing e1's stop flag below makes sure
    // that the missing calls come from the stopped tick and not from the entry.
    tm->SetInterval(5.0f);
    tm->ResumeTimerEvent(e1);
    e1->stop = false;
    Steps(8, 0.25f);
    EXPECT_EQ(r1->updates, 2); // no tick any more
    tm->StartTimer(0.5f);
    Step(0.25f);
    EXPECT_EQ(r1->updates, 3);
    Steps(8, 0.25f); // 2 s more at 0.5 s
    // The restart gave one call in its first frame, and 2 s at 0.5 s add four: 3 + 4 = 7.
    EXPECT_EQ(r1->updates, 7);
    EXPECT_EQ(tm->Interval(), 0.5f);
}

TEST_F(TimerManagerTest, BaseGetterFindsTheManager) {
    auto* view = SceneObject::Create("view")->AddComponent<Manager>();
    // The view is a different object from the one that holds the manager, so the getter can't be
    // relying on a sibling component.
    EXPECT_EQ(view->TimerManager(), tm);
    EXPECT_EQ(view->SoundManager(), nullptr); // not added
}
