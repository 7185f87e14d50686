// What a window's events become in Input: mouse position bottom-up, buttons, wheel per frame,
// keys, and the left button as touch 0 through its phases.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/gl/WindowInput.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Feeds window events to a WindowInput between BeginEvents and EndEvents, then reads the static
// Input state that the frame ends up with. Window coordinates count from the top and Input's from
// the bottom, so WindowInput is given the window's height to turn them over. The left button and
// real fingers share one touch list: the button has finger id 0 and a finger's id is moved up by
// one, which keeps them apart.
class WindowInputTest : public vtest::EngineTest {};

TEST_F(WindowInputTest, LeftButtonDrivesOneTouchThroughItsPhases) {
    // The mouse row is turned over as height - 1 - y: 19 becomes 100 - 1 - 19 = 80, and 9 becomes
    // 90.
    WindowInput in(100); // a window 100 pixels high
    struct FrameCase {
        const char* what;
        int event;        // 0 none, 1 press, 2 move, 3 release
        int x, y;         // window coordinates of the event
        int touches;      // touches Input reports after the frame
        TouchPhase phase; // of touch 0
        Vec2 position;    // screen coordinates
        Vec2 delta;
    };
    // The rows are one continuous gesture on the same WindowInput, so their order matters: each
    // delta is measured from the position the row before left. The drag goes from (10, 80) to (15,
    // 90), hence (5, 10). Rows with event 0 send nothing, so their coordinates are unused.
    const FrameCase frames[] = {
        {"press", 1, 10, 19, 1, TouchPhase::Began, Vec2(10, 80), Vec2(0, 0)},
        {"hold", 0, 0, 0, 1, TouchPhase::Stationary, Vec2(10, 80), Vec2(0, 0)},
        {"drag", 2, 15, 9, 1, TouchPhase::Moved, Vec2(15, 90), Vec2(5, 10)},
        {"hold again", 0, 0, 0, 1, TouchPhase::Stationary, Vec2(15, 90), Vec2(0, 0)},
        {"release", 3, 15, 9, 1, TouchPhase::Ended, Vec2(15, 90), Vec2(0, 0)},
        {"after", 0, 0, 0, 0, TouchPhase::Ended, Vec2(), Vec2()},
    };
    for (const FrameCase& f : frames) {
        SCOPED_TRACE(f.what);
        in.BeginEvents();
        if (f.event == 1 || f.event == 3) {
            in.MouseButton(0, f.event == 1, f.x, f.y);
        } else if (f.event == 2) {
            in.MouseMove(f.x, f.y);
        }
        in.EndEvents();
        ASSERT_EQ(Input::touchCount(), f.touches);
        // The last row reports no touch, so its phase and positions are placeholders and GetTouch
        // is not called.
        if (f.touches > 0) {
            const Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 0);
            EXPECT_EQ(t.phase, f.phase);
            EXPECT_EQ(t.position, f.position);
            EXPECT_EQ(t.deltaPosition, f.delta);
        }
        if (f.event == 1) {
            EXPECT_TRUE(Input::GetMouseButtonDown(0));
        }
        if (f.event == 3) {
            EXPECT_TRUE(Input::GetMouseButtonUp(0));
        }
        Input::EndFrame();
    }
}

TEST_F(WindowInputTest, MouseWheelKeysAndOtherButtons) {
    // With a height of 50, window row 0 is the top and becomes y = 49.
    WindowInput in(50);
    in.BeginEvents();
    in.MouseMove(3, 0);
    in.Wheel(0, 1);
    in.Wheel(0, 2);
    in.MouseButton(1, true, 3, 0);
    in.Key(KeyCode::Escape, true);
    in.Key(KeyCode::None, true); // keys the engine has no code for are dropped
    in.EndEvents();
    EXPECT_EQ(Input::mousePosition(), Vec3(3, 49, 0));
    // Wheel events within one frame add up: 1 + 2 = 3.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0); // only the left button touches
    Input::EndFrame();
    in.BeginEvents();
    in.EndEvents();
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0)); // the wheel is per frame
    // A key stays held until its release arrives, even in a frame without events.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(WindowInputTest, FingersAreTouchesFromOne) {
    WindowInput in(100);
    in.BeginEvents();
    // Finger positions are fractions of the window size passed along: 0.5 * 200 = 100 across, and
    // 0.25 * 100 = 25 from the top, which is 75 from the bottom. The two flags mark the finger's
    // first and last event; with both false it is a move.
    in.Finger(7, 0.5f, 0.25f, 200, 100, true, false);
    in.EndEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 75));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    in.BeginEvents();
    in.Finger(7, 0.55f, 0.25f, 200, 100, false, false);
    in.EndEvents();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The finger moved by 0.05 of a width of 200, which is 10 pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 0));
    in.BeginEvents();
    in.Finger(7, 0.55f, 0.25f, 200, 100, false, true);
    in.EndEvents();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    in.BeginEvents();
    in.EndEvents();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowInputTest, AClickWithinOneFrameStillPressesAndFingersKeepTheirOrder) {
    WindowInput in(100);
    in.BeginEvents();
    in.Finger(9, 0.1f, 0.5f, 200, 100, true, false); // finger 10 first
    in.EndEvents();
    Input::EndFrame();
    in.BeginEvents();
    // Press and release arrive in the same frame. The touch must still show Began in one frame and
    // Ended in the next, so the release is held back for a frame and a tap is not lost.
    in.MouseButton(0, true, 4, 4);
    in.MouseButton(0, false, 4, 4);
    in.EndEvents();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 10); // listed in the order they began
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::EndFrame();
    in.BeginEvents();
    in.EndEvents();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Input::EndFrame();
    in.BeginEvents();
    in.EndEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    // The click has gone after its Ended frame. Finger 10 sent nothing since its first event and
    // remains, now at index 0.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

} // namespace
