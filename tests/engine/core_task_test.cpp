// Frame-stepped tasks: each awaitable, nesting, stopping by handle, name, owner and deactivation,
// and the failure rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Has no callbacks of its own; it serves only as the owner of the tasks.
class Host : public Behaviour {};

class TaskTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = SceneObject::Create("host");
        host = obj->AddComponent<Host>();
    }
    SceneObject* obj = nullptr;
    Host* host = nullptr;
    // A member rather than a local, so it outlives the tasks that hold a reference to it between
    // frames.
    std::vector<std::string> log;
};

// A coroutine keeps reference parameters as references, so the caller's vector must live until the
// last resumption. The same holds for the counters passed to the tasks below.
Task CountFrames(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("f" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("f" + std::to_string(Time::frameCount()));
}

TEST_F(TaskTest, FirstStepRunsInsideStartThenOncePerFrame) {
    // "first" is logged before StartTask returns. Each step then resumes the task once, in frames
    // 1 and 2, and the second resumption runs it to its end, so the handle stops reading as
    // running.
    TaskHandle h = host->StartTask(CountFrames(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(h.running());
    Step();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "f1", "f2"}));
    EXPECT_FALSE(h.running());
}

Task Immediate(int& n) {
    ++n;
    co_return;
}

TEST_F(TaskTest, TaskEndingInFirstStepGivesEmptyHandle) {
    int n = 0;
    TaskHandle h = host->StartTask(Immediate(n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(h.running());
}

Task Timed(std::vector<std::string>& log, bool real) {
    if (real) {
        co_await WaitRealSeconds(1.0f);
    } else {
        co_await WaitSeconds(1.0f);
    }
    // Logs real time in both variants, in whole hundredths, so 1.0 s gives "t=100". That is how
    // the slowed game clock shows in the result.
    log.push_back("t=" + std::to_string(static_cast<int>(Time::realtimeSinceStartup() * 100)));
}

TEST_F(TaskTest, GameSecondsFollowTimeScaleRealSecondsDoNot) {
    Time::setTimeScale(0.5f);
    std::vector<std::string> game, real;
    host->StartTask(Timed(game, false));
    host->StartTask(Timed(real, true));
    // At half speed a step of 0.5 s is 0.25 s of game time. The real wait is over after two steps
    // (1.0 s), the game wait after four (2.0 s).
    for (int i = 0; i < 4; ++i) {
        Step(0.5f);
    }
    EXPECT_EQ(real, (std::vector<std::string>{"t=100"}));
    EXPECT_EQ(game, (std::vector<std::string>{"t=200"}));
}

Task WaitZero(int& n) {
    co_await WaitSeconds(0.0f);
    ++n;
}

TEST_F(TaskTest, ZeroSecondsStillWaitsForTheNextFrame) {
    int n = 0;
    host->StartTask(WaitZero(n));
    EXPECT_EQ(n, 0);
    Step();
    EXPECT_EQ(n, 1);
}

// Update and LateUpdate use log without a check, so it must be set after AddComponent and before
// the first step.
class Orderer : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

Task EndOfFrameTask(std::vector<std::string>& log) {
    co_await EndOfFrame();
    log.push_back("eof");
    co_await NextFrame();
    log.push_back("task");
}

TEST_F(TaskTest, EndOfFrameRunsAfterLateUpdate) {
    auto* o = obj->AddComponent<Orderer>();
    o->log = &log;
    Step(); // Orderer starts
    log.clear();
    host->StartTask(EndOfFrameTask(log)); // outside a frame: its end of frame is in the next frame
    Step();
    Step();
    // "eof" closes the first frame. The NextFrame awaited there resumes in the following frame,
    // between Update and LateUpdate, which fixes where ordinary tasks run within a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "LateUpdate", "eof", "Update", "task", "LateUpdate"}));
}

// The lambdas capture by reference, which works across frames because the coroutine's parameters
// live in its own frame while it is suspended.
Task UntilTask(bool& flag, int& n, bool atEof) {
    if (atEof) {
        co_await WaitUntilEndOfFrame([&] { return flag; });
    } else {
        co_await WaitUntil([&] { return flag; });
    }
    ++n;
}

TEST_F(TaskTest, UntilPredicates) {
    bool flag = false;
    int a = 0, b = 0;
    host->StartTask(UntilTask(flag, a, false));
    host->StartTask(UntilTask(flag, b, true));
    Step();
    Step();
    EXPECT_EQ(a + b, 0);
    // Two steps with the flag down have resumed neither task. Once it is up, a single step is
    // enough for both, each at its own point of the frame.
    flag = true;
    Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

// Finishes only when the test calls MarkDone. The task takes its shared_ptr by value and so keeps
// the operation alive while it waits.
struct ManualOp : AsyncOperation {};

Task AwaitOp(std::shared_ptr<ManualOp> op, int& n) {
    co_await WaitFor(op);
    ++n;
}

TEST_F(TaskTest, AsyncOperation) {
    auto op = std::make_shared<ManualOp>();
    int n = 0;
    host->StartTask(AwaitOp(op, n));
    Step();
    EXPECT_EQ(n, 0);
    op->MarkDone();
    Step();
    EXPECT_EQ(n, 1);

    auto done = std::make_shared<ManualOp>();
    done->MarkDone();
    int m = 0;
    host->StartTask(AwaitOp(done, m));
    EXPECT_EQ(m, 1) << "a finished operation does not wait";
}

Task Child(std::vector<std::string>& log, int frames) {
    log.push_back("child-start");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    log.push_back("child-end");
}

// Awaiting a child runs the child's first part at once and holds the parent until the child has
// ended.
Task Parent(std::vector<std::string>& log, int frames) {
    log.push_back("parent-start");
    co_await Child(log, frames);
    log.push_back("parent-after");
}

TEST_F(TaskTest, NestedTasks) {
    host->StartTask(Parent(log, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-after"}));
    log.clear();
    // With two frames the first step logs nothing. The second logs "child-end" and "parent-after"
    // together, so returning to the parent costs no extra frame.
    host->StartTask(Parent(log, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
    Step();
    EXPECT_EQ(log.size(), 2u);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-after"}));
}

// Counts once inside StartTask and once for each frame it lives, so the counter tells when it was
// stopped.
Task Forever(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

TEST_F(TaskTest, StoppingByHandleNameOwnerAndDeactivation) {
    int a = 0, b = 0, c = 0;
    TaskHandle ha = host->StartTask(Forever(a), "a");
    host->StartTask(Forever(b), "b");
    // Shares the name "b" with the task above, and StopTasks must end both. Each counter stands at
    // 2: one from the start, one from the first step.
    host->StartTask(Forever(c), "b");
    Step();
    ha.Stop();
    host->StopTasks("b");
    Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);

    int d = 0;
    host->StartTask(Forever(d));
    // Off and on again with no frame between. The count stays at the 1 from StartTask, so
    // reactivating does not bring the task back.
    obj->SetActive(false);
    obj->SetActive(true);
    Step();
    EXPECT_EQ(d, 1) << "deactivation stops tasks for good";

    int e = 0;
    host->StartTask(Forever(e));
    Engine::Destroy(obj);
    Step();
    Step();
    EXPECT_EQ(e, 2) << "destruction at the end of frame 1 stops it";
}

Task StopsOwnName(Host* host, int& n) {
    for (;;) {
        // Runs first inside StartTask, when Forever has counted once, and ends it there. The
        // caller has the same name but goes on: 1 at the start plus 2 steps gives 3.
        host->StopTasks("same");
        ++n;
        co_await NextFrame();
    }
}

TEST_F(TaskTest, StoppingByNameFromInsideSparesTheCaller) {
    int self = 0, other = 0;
    host->StartTask(Forever(other), "same");
    host->StartTask(StopsOwnName(host, self), "same");
    Step();
    Step();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(self, 3);
}

Task Fails(int& n) {
    ++n;
    co_await NextFrame();
    throw std::runtime_error("task broke");
}

TEST_F(TaskTest, ThrowingStepEndsOnlyThatTask) {
    vtest::LogCapture capture;
    int f = 0, g = 0;
    host->StartTask(Fails(f), "bad");
    host->StartTask(Forever(g));
    Step();
    // The throw came in the step before. This one shows that the other task still advances (1 + 2
    // = 3).
    Step();
    EXPECT_EQ(f, 1);
    EXPECT_EQ(g, 3);
    EXPECT_TRUE(capture.containsAt(LogLevel::Error, "task broke"));
}

TEST_F(TaskTest, CannotStartOnInactiveObject) {
    vtest::LogCapture capture;
    obj->SetActive(false);
    int n = 0;
    // Forever(n) only creates the task; its body waits for StartTask to accept it. On refusal n
    // stays 0, where an accepted task would have made it 1.
    TaskHandle h = host->StartTask(Forever(n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(capture.containsAt(LogLevel::Error, "inactive"));
}

} // namespace
