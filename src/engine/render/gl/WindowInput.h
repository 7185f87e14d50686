#pragma once
// Turns a window's events into engine::Input state, once per frame. Coordinates arrive as the
// window gives them (pixels, origin top-left) and reach Input bottom-up. The left mouse button
// also drives touch 0: Began on press, Moved when the pointer moved since the last frame,
// Stationary when it did not, Ended on release, gone the frame after. Fingers of a touch screen
// are touches 1 and up.
#include <map>

#include "engine/input/Input.h"

namespace engine {

class WindowInput {
public:
    explicit WindowInput(int windowHeight) : height_(windowHeight) {}

    // Starts a frame's events (the last frame's edges give way to this frame's).
    void BeginEvents();
    void MouseMove(int x, int y);
    // button 0 left, 1 right, 2 middle.
    void MouseButton(int button, bool down, int x, int y);
    void Wheel(float dx, float dy);
    void Key(KeyCode key, bool down);
    // Normalised window coordinates (0..1, top-left origin) of a touch screen.
    void Finger(long long id, float nx, float ny, int windowWidth, int windowHeight, bool down, bool up);
    // Hands the frame's state to Input.
    void EndEvents();

private:
    Vec2 ToScreen(int x, int y) const;

    int height_;
    Vec2 wheel_;
    bool touchActive_ = false;
    TouchPhase touchPhase_ = TouchPhase::Ended;
    Vec2 touchPos_;
    Vec2 touchDelta_;
    std::map<int, Touch> fingers_;
    bool hadTouches_ = false;
};

} // namespace engine
