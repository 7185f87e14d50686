// The engine's clipboard and random numbers.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/Clipboard.h"
#include "engine/system/Random.h"

namespace {

// Checks the clipboard's text and change callback, and the random generator's bounds and seeding.
// Both are reached through static calls, so their state outlives a test.
TEST(EngineSystem, ClipboardKeepsTheTextAndTellsTheSink) {
    std::string seen;
    engine::Clipboard::SetSink([&](const std::string& t) { seen = t; });
    engine::Clipboard::SetText("中文 text");
    EXPECT_EQ(engine::Clipboard::GetText(), "中文 text");
    EXPECT_EQ(seen, "中文 text");
    // The sink refers to the local `seen` and must be removed before that goes out of scope.
    engine::Clipboard::SetSink({});
}

TEST(EngineSystem, RandomRanges) {
    engine::Random::InitState(42);
    bool sawMin = false, sawMax = false;
    // Five values are possible, -2 to 2, so 2000 draws leave ample room to meet both ends.
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::Random::Range(-2, 3); // upper bound excluded
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawMin = sawMin || v == -2;
        sawMax = sawMax || v == 2;
        const float f = engine::Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(engine::Random::Range(5, 5), 5); // empty range gives min
    EXPECT_EQ(engine::Random::Range(5, 1), 5);
    EXPECT_EQ(engine::Random::Range(3.0f, 3.0f), 3.0f);
    const int wide = engine::Random::Range(-2147483647, 2147483647); // span beyond INT_MAX
    EXPECT_LT(wide, 2147483647);
    engine::Random::InitState(7);
    const int a = engine::Random::Range(0, 1000);
    // The same seed must restart the same sequence.
    engine::Random::InitState(7);
    EXPECT_EQ(engine::Random::Range(0, 1000), a);
}

} // namespace
