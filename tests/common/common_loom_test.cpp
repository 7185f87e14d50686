// The main-thread dispatcher: order within a frame, batches, failures, the delayed queue, set-up
// and shut-down, and the worker gate; and the shared task host UICoroutine.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/Loom.h"
#include "common/UICoroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "support/TestSupport.h"

using engine::SceneObject;

namespace {

// Every action made by Note appends to ran, which makes it the record of what ran and in which
// order. The actions hold a pointer to the fixture, so they must not run after it is gone.
class LoomTest : public vtest::EngineTest {
public:
    std::vector<std::string> ran;
    // An action that notes its parameter.
    Loom::Action Note(std::string tag) {
        // Note("A") queued with std::string("1") records "A:1", and without a parameter just "A".
        // The parameter must be a std::string; a string literal would make any_cast throw.
        return [this, tag](const std::any& p) {
            ran.push_back(p.has_value() ? tag + ":" + std::any_cast<std::string>(p) : tag);
        };
    }
    int LoomObjects() {
        int n = 0;
        for (SceneObject* o : engine().AllObjects()) {
            n += o->name() == "Loom" ? 1 : 0;
        }
        return n;
    }
    using V = std::vector<std::string>;
};

TEST_F(LoomTest, ItemsFromAnotherThreadRunNextFrameInOrder) {
    // Done here on the main thread because queueing from a worker does not make the dispatcher.
    Loom::Initialize();
    std::thread([this] {
        Loom::QueueOnMainThread(Note("A"), std::string("1"));
        Loom::QueueOnMainThread(Note("B"), std::string("2"));
    }).join();
    EXPECT_TRUE(ran.empty());
    Step();
    EXPECT_EQ(ran, (V{"A:1", "B:2"}));
    // A second frame adds nothing, so items leave the queue once they have run.
    Step();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(LoomTest, ItemQueuedByAnActionRunsTheFrameAfter) {
    // An action queued while the frame's items are running waits for the next frame, so one that
    // keeps requeueing itself can't hold up a frame for ever.
    Loom::QueueOnMainThread([this](const std::any&) {
        ran.push_back("outer");
        Loom::QueueOnMainThread(Note("inner"));
    });
    Step();
    EXPECT_EQ(ran, (V{"outer"}));
    Step();
    EXPECT_EQ(ran, (V{"outer", "inner"}));
}

TEST_F(LoomTest, FailingActionIsLoggedAndTheRestOfTheFrameRuns) {
    vtest::LogCapture log;
    Loom::QueueOnMainThread(Note("A"));
    Loom::QueueOnMainThread([](const std::any&) { throw std::runtime_error("kit result broke"); });
    Loom::QueueOnMainThread(Note("B"));
    // Throws an int, which a handler for std::exception alone would miss. The negative delay sends
    // it through the delayed queue, so both queues have to survive a failure.
    Loom::QueueOnMainThread([](const std::any&) { throw 42; }, {}, -1.0f);
    Loom::QueueOnMainThread(Note("D"), {}, -1.0f);
    Loom::QueueOnMainThread(Loom::Action{}); // an empty action fails the same way
    Step();
    EXPECT_EQ(ran, (V{"A", "B", "D"}));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "Loom: queued action failed: kit result broke"));
    // Three failures: the runtime_error, the int and the empty action.
    EXPECT_EQ(log.count("Loom: queued action failed"), 3u);
}

TEST_F(LoomTest, DelayedItemsFollowTheClock) {
    struct Case {
        const char* name;
        float delay;
        int dueFrame; // frames of 0.25 s after queueing
    };
    // With frames of 0.25 s, a delay of 0.5 is reached exactly at frame 2, so an item whose due
    // time equals the clock runs. 0.5001 is not yet reached there and waits for frame 3 at 0.75.
    const std::vector<Case> cases = {
        {"0.5 s", 0.5f, 2},
        {"a hair over 0.5 s", 0.5001f, 3},
        {"negative: next frame", -2.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        Step(0.25f);
        Loom::QueueOnMainThread(Note("late"), {}, c.delay);
        for (int frame = 1; frame <= 4; ++frame) {
            // An immediate item in each frame gives the delayed one something to come after. ran
            // is not cleared between frames, so "late" stays found once it has run.
            Loom::QueueOnMainThread(Note("now" + std::to_string(frame)));
            Step(0.25f);
            const bool ranLate = std::find(ran.begin(), ran.end(), "late") != ran.end();
            EXPECT_EQ(ranLate, frame >= c.dueFrame) << "frame " << frame;
            if (frame == c.dueFrame) {
                EXPECT_EQ(ran.back(), "late"); // after that frame's immediate items
            }
        }
    }
}

// The same action queued twice with the same delay must run twice, so the delayed queue may not
// merge entries that share a due time. After the first 0.5 s only the zero and negative delays
// have run; the second 0.5 s brings the clock to the 1.0 s pair.
TEST_F(LoomTest, ZeroDelayIsImmediateAndEqualDelayedItemsBothRun) {
    const Loom::Action twice = Note("same");
    Loom::QueueOnMainThread(Note("delayed"), {}, -1.0f);
    Loom::QueueOnMainThread(twice, {}, 1.0f);
    Loom::QueueOnMainThread(twice, {}, 1.0f);
    Loom::QueueOnMainThread(Note("immediate"), {}, 0.0f);
    Step(0.5f);
    EXPECT_EQ(ran, (V{"immediate", "delayed"}));
    Step(0.5f);
    EXPECT_EQ(ran, (V{"immediate", "delayed", "same", "same"}));
    Steps(3);
    EXPECT_EQ(ran.size(), 4u);
}

// The delay of a worker's item starts at the first frame that sees it, not at the queue call. Here
// that frame is the first 0.25 s step, so 0.5 s is up at the third step; counted from the call it
// would already have run at the second.
TEST_F(LoomTest, DelayFromAnotherThreadCountsFromTheFrameThatSeesIt) {
    Loom::Initialize();
    Step(1.0f);
    std::thread([this] { Loom::QueueOnMainThread(Note("late"), {}, 0.5f); }).join();
    Step(0.25f); // seen here: due half a second later
    Step(0.25f);
    EXPECT_TRUE(ran.empty());
    Step(0.25f);
    EXPECT_EQ(ran, (V{"late"}));
}

TEST_F(LoomTest, InitializeMakesOneKeptObject) {
    EXPECT_FALSE(Loom::initialized());
    Loom::Initialize();
    Loom::Initialize();
    EXPECT_EQ(LoomObjects(), 1);
    EXPECT_NE(Loom::Current(), nullptr);
    EXPECT_EQ(Loom::Current()->sceneObject()->name(), "Loom");
    // The dispatcher's object has to outlive a scene unload, and it must still run items
    // afterwards.
    engine().UnloadScene();
    EXPECT_EQ(LoomObjects(), 1);
    Loom::QueueOnMainThread(Note("A"));
    Step();
    EXPECT_EQ(ran, (V{"A"}));
}

TEST_F(LoomTest, NothingIsMadeWhenNotPlaying) {
    engine().settings().isPlaying = false;
    Loom::Initialize();
    EXPECT_FALSE(Loom::initialized());
    EXPECT_EQ(LoomObjects(), 0);
}

TEST_F(LoomTest, QueueFromAnotherThreadBeforeInitializeWaitsForTheDispatcher) {
    // A worker's call makes no object, yet the item is kept, parameter included, until the main
    // thread calls Initialize.
    std::thread([this] { Loom::QueueOnMainThread(Note("early"), std::string("x")); }).join();
    EXPECT_FALSE(Loom::initialized());
    EXPECT_EQ(LoomObjects(), 0);
    Step();
    EXPECT_TRUE(ran.empty());
    Loom::Initialize();
    Step();
    EXPECT_EQ(ran, (V{"early:x"}));
}

TEST_F(LoomTest, QueueFromTheMainThreadMakesTheDispatcher) {
    Loom::QueueOnMainThread(Note("A"));
    EXPECT_EQ(LoomObjects(), 1);
    Step();
    EXPECT_EQ(ran, (V{"A"}));
}

TEST_F(LoomTest, QueueAfterShutdownIsDroppedWithAWarning) {
    vtest::LogCapture log;
    Loom::Initialize();
    Loom::QueueOnMainThread(Note("pending"));
    engine::Engine::DestroyImmediate(Loom::Current()->sceneObject());
    EXPECT_EQ(Loom::Current(), nullptr);
    // initialized() stays true although Current() is now null. That pair marks a dispatcher that
    // has shut down, as opposed to one not made yet, for which items are kept.
    EXPECT_TRUE(Loom::initialized());
    Loom::QueueOnMainThread(Note("main"));
    std::thread([this] { Loom::QueueOnMainThread(Note("worker")); }).join();
    Steps(2);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(LoomObjects(), 0);
    // The two warnings belong to "main" and "worker". "pending" was queued before the shutdown and
    // goes without one.
    EXPECT_EQ(log.count("Loom: the dispatcher has shut down; a queued action was dropped"), 2u);
}

TEST_F(LoomTest, StateResetsWithTheEngine) {
    Loom::Initialize();
    Loom::QueueOnMainThread(Note("lost"));
    // The old engine is destroyed first; assigning directly would construct the new one while the
    // old one still existed.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine().settings().isPlaying = true;
    EXPECT_FALSE(Loom::initialized());
    Loom::QueueOnMainThread(Note("fresh"));
    EXPECT_EQ(LoomObjects(), 1);
    Step();
    EXPECT_EQ(ran, (V{"fresh"}));
}

// Waits for `done` on other threads; no frames are needed for it.
template <class F> bool WaitFor(F done) {
    return vtest::StepUntil([] {}, done);
}

TEST_F(LoomTest, RunAsyncIsGatedByMaxThreads) {
    ASSERT_EQ(Loom::maxThreads.load(), 8);
    std::counting_semaphore<16> gate(0);
    std::atomic<int> started{0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Loom::RunAsync([&] {
                      ++started;
                      gate.acquire();
                  }),
                  nullptr);
    }
    // All eight actions must be inside and blocked on the gate before the ninth call, or it could
    // find a free place.
    ASSERT_TRUE(WaitFor([&] { return started.load() == 8; }));
    std::atomic<bool> ninthReturned{false};
    // RunAsync blocks its caller while no place is free, so the ninth call needs its own thread:
    // the main thread has to stay able to release the gate.
    std::thread ninth([&] {
        Loom::RunAsync([&] { ++started; });
        ninthReturned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_FALSE(ninthReturned.load()); // still polling for a free place
    gate.release(1);
    EXPECT_TRUE(WaitFor([&] { return ninthReturned.load(); }));
    ninth.join();
    gate.release(7);
    // 1 + 7 releases let all eight blocked actions go; the ninth never takes the gate. Waiting for
    // zero also matters for lifetime, as the actions refer to locals of this test.
    EXPECT_TRUE(WaitFor([&] { return Loom::numThreads.load() == 0; }));
    EXPECT_EQ(started.load(), 9);
}

TEST_F(LoomTest, FailingRunAsyncActionFreesItsPlace) {
    // With a single place, the second action can start only if the failed first one gave its place
    // back.
    Loom::maxThreads = 1;
    Loom::RunAsync([] { throw std::runtime_error("worker failed"); });
    std::atomic<bool> second{false};
    Loom::RunAsync([&] { second = true; });
    EXPECT_TRUE(WaitFor([&] { return second.load() && Loom::numThreads.load() == 0; }));
    // maxThreads is shared by all tests, and RunAsyncIsGatedByMaxThreads expects 8.
    Loom::maxThreads = 8;
}

// Eight threads feed the dispatcher while the main thread runs frames; every item arrives once,
// in each thread's order.
TEST_F(LoomTest, ThreadedFeedFromEightThreads) {
    Loom::Initialize();
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    // Filled only by actions on the main thread, so it needs no lock although eight threads queue
    // them.
    std::vector<std::vector<int>> received(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                Loom::QueueOnMainThread(
                    [&received, t](const std::any& p) { received[t].push_back(std::any_cast<int>(p)); }, i);
                if (i % 500 == 0) {
                    Loom::QueueOnMainThread([](const std::any&) {}, {}, 0.01f); // the delayed queue too
                }
            }
            ++finished;
        });
    }
    while (finished.load() < kThreads) {
        Step();
    }
    for (auto& t : threads) {
        t.join();
    }
    // Items queued after the last Step of the loop are still waiting. finished rises only after a
    // thread's last queue call, so these frames see everything.
    Steps(2);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) {
            ASSERT_EQ(received[t][i], i);
        }
    }
}

class UICoroutineTest : public vtest::EngineTest {};

// Never ends by itself; it stops when its task is dropped. The count rises before the first wait,
// and frames must outlive the task.
engine::Task CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await engine::NextFrame{};
    }
}

TEST_F(UICoroutineTest, OneKeptInstanceMadeAgainAfterDestruction) {
    Ostrel::UICoroutine* first = Ostrel::UICoroutine::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Ostrel::UICoroutine::instance(), first);
    EXPECT_EQ(first->sceneObject()->name(), "UICoroutine");
    int frames = 0;
    first->StartTask(CountFrames(&frames));
    engine().UnloadScene();
    Steps(2);
    EXPECT_EQ(frames, 3); // first step at once, then one per frame; the object survived the unload

    engine::Engine::DestroyImmediate(first->sceneObject());
    // instance() notices that the old object is gone and makes a new one, so callers should ask
    // for it again rather than keep the pointer.
    Ostrel::UICoroutine* second = Ostrel::UICoroutine::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sceneObject()->name(), "UICoroutine");
    EXPECT_TRUE(second->sceneObject()->alive());
    Step();
    EXPECT_EQ(frames, 3); // the task ended with its object
    EXPECT_EQ(engine::SceneObject::Find("UICoroutine"), second->sceneObject());
}

} // namespace
