/*
 * Gathers one frame's window events and hands them to Input. Mouse position and key changes go to
 * Input at once, while wheel movement and touches wait here until EndEvents passes them on. A
 * frame runs as BeginEvents, the event calls, then EndEvents; a lifted finger stays listed through
 * EndEvents and is dropped at the next BeginEvents.
 */
#include "engine/render/gl/WindowInput.h"

#include <iterator>
#include <vector>

namespace engine {

Vec2 WindowInput::ToScreen(int x, int y) const {
    // The last pixel row maps to 0: with height_ 600, y 599 gives 0 and y 0 gives 599.
    return Vec2(static_cast<float>(x), static_cast<float>(height_ - 1 - y));
}

void WindowInput::BeginEvents() {
    // What lifted during the last frame's events was reported then.
    if (mouseTouch_ && mouseFinger_.lifted) {
        mouseTouch_ = false;
    }
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        it = it->second.lifted ? fingers_.erase(it) : std::next(it);
    }
}

void WindowInput::MouseMove(int x, int y) {
    const Vec2 p = ToScreen(x, y);
    Input::SetMousePosition(Vec3(p.x, p.y, 0.0f));
    if (mouseTouch_ && !mouseFinger_.lifted) {
        mouseFinger_.position = p;
    }
}

void WindowInput::MouseButton(int button, bool down, int x, int y) {
    const Vec2 p = ToScreen(x, y);
    Input::SetMousePosition(Vec3(p.x, p.y, 0.0f));
    if (button < 0 || button > 2) {
        return;
    }
    Input::SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
    if (button != 0) {
        return;
    }
    if (down) {
        mouseTouch_ = true;
        mouseFinger_ = FingerSample{0, p, false, false};
    } else if (mouseTouch_) {
        mouseFinger_.position = p;
        // Only marked here: clearing mouseTouch_ now would keep EndEvents from reporting the
        // release.
        mouseFinger_.lifted = true;
    }
}

void WindowInput::Wheel(float dx, float dy) {
    // Several wheel events in one frame add up; EndEvents zeroes the sum.
    wheel_ = wheel_ + Vec2(dx, dy);
}

void WindowInput::Key(KeyCode key, bool down) {
    if (key != KeyCode::None) {
        Input::SetKey(key, down);
    }
}

void WindowInput::Finger(long long id, float nx, float ny, int w, int h, bool down, bool up) {
    const Vec2 p(nx * static_cast<float>(w), (1.0f - ny) * static_cast<float>(h));
    // The low 16 bits plus one give ids from 1 to 65536.
    const int finger = 1 + static_cast<int>(id & 0xFFFF); // 0 is the mouse's
    FingerSample& f = fingers_[finger];
    f.fingerId = finger;
    f.position = p;
    f.lifted = up && !down;
}

void WindowInput::EndEvents() {
    Input::SetMouseScrollDelta(wheel_);
    wheel_ = Vec2();
    std::vector<FingerSample> fingers;
    if (mouseTouch_) {
        fingers.push_back(mouseFinger_);
    }
    for (const auto& [id, f] : fingers_) {
        fingers.push_back(f);
    }
    // With nothing on the screen and nothing listed, touches set by other means stay.
    if (!fingers.empty() || Input::touchCount() > 0) {
        Input::SetFingers(fingers);
    }
}

} // namespace engine
