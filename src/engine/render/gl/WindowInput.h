#pragma once
// Turns a window's events into engine::Input state, once per frame. Coordinates arrive as the
// window gives them (pixels, origin top-left) and reach Input bottom-up. The left mouse button
// also drives the touch with finger id 0, from press to release, so the rigs' touch controls run
// under a mouse; fingers of a touch screen have ids 1 and up. Input gives the touches their
// phases (Input::SetFingers).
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
    // The left button as a finger: down, or released during this frame's events.
    bool mouseTouch_ = false;
    FingerSample mouseFinger_;
    std::map<int, FingerSample> fingers_;
};

} // namespace engine
