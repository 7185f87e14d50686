// The tests' wait for other threads: a predicate, a real-time deadline, frames stepped meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST(Wait, HoldsAlreadyWithoutAStep) {
    int steps = 0;
    EXPECT_TRUE(vtest::StepUntil([&] { ++steps; }, [] { return true; }));
    EXPECT_EQ(steps, 0);
}

TEST(Wait, GivesUpAtTheDeadlineInRealTime) {
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(vtest::StepUntil([&] { ++steps; }, [] { return false; }, 50ms));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 50ms);
    EXPECT_GT(steps, 0);
}

TEST(Wait, ThreadedSeesWorkThatEndsAfterManyFrames) {
    // Work that takes longer than any frame count a test could guess: the wait follows the clock.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(200ms);
        done = true;
    });
    int steps = 0;
    EXPECT_TRUE(vtest::StepUntil([&] { ++steps; }, [&] { return done.load(); }));
    worker.join();
    EXPECT_GT(steps, 0);
}

class WaitEngineTest : public vtest::EngineTest {};

TEST_F(WaitEngineTest, StepsTheEngineUntilThePredicateHolds) {
    const auto first = engine().clock().frameCount;
    EXPECT_TRUE(StepUntil([&] { return engine().clock().frameCount >= first + 3; }));
    EXPECT_EQ(engine().clock().frameCount, first + 3);
}

} // namespace
