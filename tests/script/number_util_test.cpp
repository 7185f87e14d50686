// Number animations with a driven clock: integer and float curves and their ends, zero durations,
// finishing early by handle, setters that start or finish animations during the frame's walk, and
// setters that raise.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "script/NumberUtil.h"
#include "support/TestSupport.h"

using Brimwork::IntEvent;
using Brimwork::NumberUtil;
using Brimwork::ScriptHandle;
using engine::SceneObject;

namespace {

class NumberUtilTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        nu = SceneObject::Create("numbers")->AddComponent<NumberUtil>();
    }

public:
    NumberUtil* nu = nullptr;
    int h1 = 0, h2 = 0; // handles: any object, by identity
};

IntEvent::Setter IntInto(std::vector<int>& out) {
    return [&out](int32_t v) { out.push_back(v); };
}
Brimwork::FloatEvent::Setter FloatInto(std::vector<float>& out) {
    return [&out](float v) { out.push_back(v); };
}

} // namespace

TEST_F(NumberUtilTest, IntegerCurves) {
    struct Case {
        const char* name;
        int32_t from, to;
        float duration, dt;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"rising", 0, 100, 1.0f, 0.25f, {0, 25, 50, 75, 100}},
        {"falling cuts toward zero", 0, -100, 1.0f, 0.555f, {0, -55, -100}},
        {"uneven frames end exactly", 3, 10, 1.0f, 0.3f, {3, 5, 7, 9, 10}},
        {"zero duration: end in the next frame", 5, 9, 0.0f, 0.1f, {5, 9}},
        {"negative duration", 5, 9, -1.0f, 0.1f, {5, 9}},
        {"the whole 32-bit range", INT_MIN, INT_MAX, 1.0f, 0.5f, {INT_MIN, 0, INT_MAX}},
        {"the whole range down", INT_MAX, INT_MIN, 1.0f, 0.5f, {INT_MAX, 0, INT_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<int> got;
        nu->ChangeIntValue(ScriptHandle(&h1), IntInto(got), c.from, c.to, c.duration);
        EXPECT_EQ(got, std::vector<int>{c.from}); // at once
        Steps(20, c.dt);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(nu->Count(), 0u);
    }
}

TEST_F(NumberUtilTest, FloatEasesOut) {
    std::vector<float> got;
    nu->ChangeFloatValue(ScriptHandle(&h1), FloatInto(got), 0.0f, 1.0f, 2.0f);
    Steps(2, 0.5f); // 1 s: k = 0.5
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0], 0.0f);
    EXPECT_FLOAT_EQ(got[1], 0.4375f);
    EXPECT_FLOAT_EQ(got[2], 0.75f);
    Steps(4, 0.5f);
    EXPECT_EQ(got.size(), 5u);
    EXPECT_EQ(got.back(), 1.0f); // exactly
    EXPECT_EQ(nu->Count(), 0u);
}

TEST_F(NumberUtilTest, FinishByHandle) {
    std::vector<int> older, newer, other;
    nu->ChangeIntValue(ScriptHandle(&h1), IntInto(older), 0, 10, 1.0f);
    nu->ChangeIntValue(ScriptHandle(&h1), IntInto(newer), 0, 20, 1.0f); // same handle: side by side
    nu->ChangeIntValue(ScriptHandle(&h2), IntInto(other), 0, 30, 1.0f);
    Step(0.5f);
    nu->Finish(ScriptHandle(&h1));
    EXPECT_EQ(older, (std::vector<int>{0, 5, 10}));
    Step(0.25f);
    EXPECT_EQ(older.size(), 3u); // no further calls
    EXPECT_EQ(newer, (std::vector<int>{0, 10, 15}));
    nu->Finish(ScriptHandle(&h2));
    nu->Finish(ScriptHandle(&other)); // nobody's handle: nothing
    EXPECT_EQ(other.back(), 30);
    EXPECT_EQ(nu->Count(), 1u);
    Step(0.25f);
    EXPECT_EQ(newer.back(), 20);
    EXPECT_EQ(nu->Count(), 0u);
}

TEST_F(NumberUtilTest, SettersChangingTheListDuringTheWalk) {
    // An end value that chains the next animation, and a setter that finishes another one.
    std::vector<int> first, second, victim;
    nu->ChangeIntValue(ScriptHandle(&h2), IntInto(victim), 0, 100, 1.0f);
    nu->ChangeIntValue(
        ScriptHandle(&h1),
        [&](int32_t v) {
            first.push_back(v);
            if (v == 4) {
                nu->ChangeIntValue(ScriptHandle(&h1), IntInto(second), 10, 20, 0.5f);
            }
            if (v == 2) {
                nu->Finish(ScriptHandle(&h2));
            }
        },
        0, 4, 1.0f);
    Steps(2, 0.5f);
    EXPECT_EQ(first, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(victim, (std::vector<int>{0, 50, 100})); // its end once, when it was finished
    EXPECT_EQ(second, (std::vector<int>{10}));         // started in the walk: first step next frame
    Steps(3, 0.25f);
    EXPECT_EQ(second, (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(victim.size(), 3u);
    EXPECT_EQ(nu->Count(), 0u);

    // A setter that finishes its own handle while delivering its end value: the end comes once.
    std::vector<int> self;
    nu->ChangeIntValue(
        ScriptHandle(&h1),
        [&](int32_t v) {
            self.push_back(v);
            nu->Finish(ScriptHandle(&h1));
        },
        0, 8, 0.0f);
    Steps(3, 0.1f);
    EXPECT_EQ(self, (std::vector<int>{0, 8}));

    // A setter that keeps chaining a zero-length animation from its end value: one per frame, and
    // the list does not grow.
    int chained = 0;
    std::function<void(int32_t)> chain = [&](int32_t v) {
        if (v == 1) {
            ++chained;
            nu->ChangeIntValue(ScriptHandle(&h1), chain, 0, 1, 0.0f);
        }
    };
    nu->ChangeIntValue(ScriptHandle(&h1), chain, 0, 1, 0.0f);
    Steps(10, 0.1f);
    EXPECT_EQ(chained, 10);
    EXPECT_EQ(nu->Count(), 1u);
}

TEST_F(NumberUtilTest, RaisingSetters) {
    // At the start: the call fails and nothing is added.
    EXPECT_THROW(nu->ChangeIntValue(
                     ScriptHandle(&h1), [](int32_t) { throw std::runtime_error("bad setter"); }, 0, 1, 1.0f),
                 std::runtime_error);
    EXPECT_EQ(nu->Count(), 0u);

    // During the walk: that animation ends (logged), the others go on and end normally.
    vtest::LogCapture log;
    std::vector<int> before, after;
    int raisingCalls = 0;
    nu->ChangeIntValue(ScriptHandle(&h2), IntInto(before), 0, 10, 1.0f);
    nu->ChangeIntValue(
        ScriptHandle(&h1),
        [&](int32_t v) {
            ++raisingCalls;
            if (v == 10) {
                throw std::runtime_error("last call fails");
            }
        },
        0, 10, 0.5f);
    nu->ChangeIntValue(ScriptHandle(&h2), IntInto(after), 0, 10, 1.0f);
    Steps(6, 0.25f);
    EXPECT_EQ(raisingCalls, 3); // 0, 5, then the end value that raised: never again
    EXPECT_EQ(log.count("last call fails"), 1u);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "last call fails"));
    EXPECT_EQ(before, (std::vector<int>{0, 2, 5, 7, 10}));
    EXPECT_EQ(after, (std::vector<int>{0, 2, 5, 7, 10}));
    EXPECT_EQ(nu->Count(), 0u);
}

TEST_F(NumberUtilTest, DestroyedComponentMakesNoFinalCall) {
    std::vector<int> got;
    nu->ChangeIntValue(ScriptHandle(&h1), IntInto(got), 0, 10, 1.0f);
    Step(0.5f);
    engine::Engine::DestroyImmediate(nu->sceneObject());
    Steps(5, 0.5f);
    EXPECT_EQ(got, (std::vector<int>{0, 5}));
}
