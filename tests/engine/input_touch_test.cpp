// The touch table: phases from per-frame finger positions, the lift frame, the first of two
// fingers lifting, and the pointer (position and primary button) that the first touch stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "support/TestSupport.h"
#include "support/TouchScript.h"

using namespace engine;

namespace {

// Feeds per-frame finger lists to Input and checks the touches, phases and primary pointer that
// come out. The table test injects one row, compares it with the expected list, then steps the
// engine, so a row builds on the touches left by the rows before it. The other tests check how a
// TouchScript splits a movement into frames and plays them, and how the pointer passes between the
// mouse and the first touch.
class InputTouchTest : public vtest::EngineTest {};

struct Listed {
    int id;
    TouchPhase phase;
    Vec2 position;
};

struct TouchFrame {
    const char* what;
    // An entry holds id, position and two optional flags: the rows set the first for a finger that
    // lifts in this same frame, the second for a cancelled one.
    vtest::TouchScript::Frame fingers;
    std::vector<Listed> listed;
    bool held, pressed, released; // primary pointer button
};

// Shown when the touch count differs: one id:phase pair per touch, the phase as its number.
std::string Describe(const std::vector<Touch>& ts) {
    std::string s;
    for (const Touch& t : ts) {
        s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + " ";
    }
    return s;
}

TEST_F(InputTouchTest, FingerPositionsBecomeTouchesWithPhases) {
    using P = TouchPhase;
    // Consecutive frames, not separate cases: finger 5 goes down in the sixth row and is still the
    // first touch in the eighth. Moving or reordering a row changes what the later ones must
    // expect.
    const TouchFrame frames[] = {
        {"one finger down", {{1, Vec2(10, 10)}}, {{1, P::Began, Vec2(10, 10)}}, true, true, false},
        {"held still", {{1, Vec2(10, 10)}}, {{1, P::Stationary, Vec2(10, 10)}}, true, false, false},
        {"moved", {{1, Vec2(14, 10)}}, {{1, P::Moved, Vec2(14, 10)}}, true, false, false},
        {"lifted: listed once more, no button held", {}, {{1, P::Ended, Vec2(14, 10)}}, false, false, true},
        {"gone", {}, {}, false, false, false},
        {"first of two", {{5, Vec2(50, 50)}}, {{5, P::Began, Vec2(50, 50)}}, true, true, false},
        {"second, listed after the first whatever its id",
         {{2, Vec2(80, 80)}, {5, Vec2(50, 50)}},
         {{5, P::Stationary, Vec2(50, 50)}, {2, P::Began, Vec2(80, 80)}},
         true,
         false,
         false},
        {"the first lifts while the second moves",
         {{2, Vec2(85, 80)}},
         {{5, P::Ended, Vec2(50, 50)}, {2, P::Moved, Vec2(85, 80)}},
         false,
         false,
         true},
        {"the second alone is the pointer, without a press",
         {{2, Vec2(85, 80)}},
         {{2, P::Stationary, Vec2(85, 80)}},
         true,
         false,
         false},
        {"lifted where it stands",
         {{2, Vec2(90, 80), true}},
         {{2, P::Ended, Vec2(90, 80)}},
         false,
         false,
         true},
        {"a finger down again reuses no old touch",
         {{2, Vec2(1, 2)}},
         {{2, P::Began, Vec2(1, 2)}},
         true,
         true,
         false},
        {"cancelled by the system",
         {{2, Vec2(1, 2), false, true}},
         {{2, P::Canceled, Vec2(1, 2)}},
         false,
         false,
         true},
        {"after the cancel", {}, {}, false, false, false},
        {"a tap within one frame begins",
         {{3, Vec2(7, 7), true}},
         {{3, P::Began, Vec2(7, 7)}},
         true,
         true,
         false},
        {"and ends in the next", {}, {{3, P::Ended, Vec2(7, 7)}}, false, false, true},
        {"and is gone after", {}, {}, false, false, false},
    };
    // Away from the fingers' positions, so that a row without touches shows the pointer falling
    // back to the mouse.
    Input::SetMousePosition(Vec3(300, 300, 0));
    for (const TouchFrame& f : frames) {
        SCOPED_TRACE(f.what);
        vtest::TouchScript::Inject(f.fingers);
        // Fatal on a mismatch, because the loop below asks for touches by index up to the expected
        // count.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(f.listed.size())) << Describe(Input::touches());
        for (size_t i = 0; i < f.listed.size(); ++i) {
            const Touch t = Input::GetTouch(static_cast<int>(i));
            EXPECT_EQ(t.fingerId, f.listed[i].id);
            EXPECT_EQ(t.phase, f.listed[i].phase);
            EXPECT_EQ(t.position, f.listed[i].position);
        }
        EXPECT_EQ(Input::GetMouseButton(0), f.held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.pressed);
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.released);
        // A lifted first touch still counts: finger 5 ends at (50, 50) and holds the pointer there
        // for that frame, though finger 2 is at (85, 80). The pointer moves to finger 2 one frame
        // later.
        const Vec2 pointer = f.listed.empty() ? Vec2(300, 300) : f.listed[0].position;
        EXPECT_EQ(Input::mousePosition(), Vec3(pointer.x, pointer.y, 0));
        Step();
    }
}

TEST_F(InputTouchTest, MovesCarryTheirDeltaAndOtherButtonsStayTheMouse) {
    vtest::TouchScript s;
    // One frame with the finger down, then three of dragging: (6, -6) over 3 frames is (2, -2) a
    // frame.
    s.Add({{1, Vec2(10, 10)}}).Drag(1, Vec2(10, 10), Vec2(16, 4), 3);
    Input::SetMouseButton(1, true);
    s.Play(engine(), 1.0f / 60.0f, [&](size_t i) {
        // Frame 0 is the finger going down, which has no move to check.
        if (i > 0) {
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(2, -2));
        }
        EXPECT_TRUE(Input::GetMouseButton(1)); // only the primary button follows the touch
    });
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(16, 4));
    EXPECT_EQ(s.next(), s.size());
    EXPECT_FALSE(s.StepNext(engine()));
}

TEST_F(InputTouchTest, ScriptMovesEveryFingerToItsTarget) {
    vtest::TouchScript s;
    // The start is not a frame of its own: -40 over 4 frames puts finger 1 at -10 in frame 0 and
    // on its target in frame 3.
    s.Move({{1, Vec2(0, 0)}, {2, Vec2(100, 0)}}, {{1, Vec2(-40, 0)}, {2, Vec2(140, 0)}}, 4);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s.frame(0)[0].position, Vec2(-10, 0));
    EXPECT_EQ(s.frame(0)[1].position, Vec2(110, 0));
    EXPECT_EQ(s.frame(3)[0].position, Vec2(-40, 0));
    EXPECT_EQ(s.frame(3)[1].position, Vec2(140, 0));
    EXPECT_THROW(s.Move({}, {}, 0), std::invalid_argument);
}

TEST_F(InputTouchTest, WithoutTouchesTheMouseIsThePointer) {
    Input::SetMousePosition(Vec3(5, 6, 0));
    Input::SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    vtest::TouchScript::Inject({{4, Vec2(1, 1)}, {6, Vec2(2, 2)}});
    EXPECT_EQ(Input::mousePosition(), Vec3(1, 1, 0));
    // The first empty frame still lists the lifted touches as ended; it takes the second to clear
    // them.
    vtest::TouchScript::Inject({});
    vtest::TouchScript::Inject({});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vec3(5, 6, 0));
    // The press made before the touches outlasts them.
    EXPECT_TRUE(Input::GetMouseButton(0));
}

} // namespace
