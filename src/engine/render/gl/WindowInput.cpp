#include "engine/render/gl/WindowInput.h"

#include <vector>

namespace engine {

Vec2 WindowInput::ToScreen(int x, int y) const {
    return Vec2(static_cast<float>(x), static_cast<float>(height_ - 1 - y));
}

void WindowInput::BeginEvents() {
    if (touchPhase_ == TouchPhase::Ended) {
        touchActive_ = false;
    } else if (touchActive_) {
        touchPhase_ = TouchPhase::Stationary;
    }
    touchDelta_ = Vec2();
}

void WindowInput::MouseMove(int x, int y) {
    const Vec2 p = ToScreen(x, y);
    Input::SetMousePosition(Vec3(p.x, p.y, 0.0f));
    if (touchActive_ && touchPhase_ != TouchPhase::Ended) {
        touchDelta_ = touchDelta_ + (p - touchPos_);
        touchPos_ = p;
        if (touchPhase_ != TouchPhase::Began) {
            touchPhase_ = TouchPhase::Moved;
        }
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
        touchActive_ = true;
        touchPhase_ = TouchPhase::Began;
        touchDelta_ = Vec2();
        touchPos_ = p;
    } else if (touchActive_) {
        touchDelta_ = touchDelta_ + (p - touchPos_);
        touchPos_ = p;
        touchPhase_ = TouchPhase::Ended;
    }
}

void WindowInput::Wheel(float dx, float dy) {
    wheel_ = wheel_ + Vec2(dx, dy);
}

void WindowInput::Key(KeyCode key, bool down) {
    if (key != KeyCode::None) {
        Input::SetKey(key, down);
    }
}

void WindowInput::Finger(long long id, float nx, float ny, int w, int h, bool down, bool up) {
    const Vec2 p(nx * static_cast<float>(w), (1.0f - ny) * static_cast<float>(h));
    const int finger = 1 + static_cast<int>(id & 0xFFFF); // 0 is the mouse's
    Touch& t = fingers_[finger];
    t.fingerId = finger;
    t.deltaPosition = down ? Vec2() : t.deltaPosition + (p - t.position);
    t.position = p;
    t.rawPosition = p;
    t.phase = down ? TouchPhase::Began
              : up ? TouchPhase::Ended
                   : (t.phase == TouchPhase::Began ? TouchPhase::Began : TouchPhase::Moved);
}

void WindowInput::EndEvents() {
    Input::SetMouseScrollDelta(wheel_);
    wheel_ = Vec2();
    std::vector<Touch> touches;
    if (touchActive_) {
        Touch t;
        t.fingerId = 0;
        t.position = touchPos_;
        t.rawPosition = touchPos_;
        t.deltaPosition = touchDelta_;
        t.phase = touchPhase_;
        touches.push_back(t);
    }
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        touches.push_back(it->second);
        it->second.deltaPosition = Vec2();
        if (it->second.phase == TouchPhase::Ended) {
            it = fingers_.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            ++it;
        }
    }
    if (!touches.empty() || hadTouches_) {
        Input::SetTouches(touches);
    }
    hadTouches_ = !touches.empty();
}

} // namespace engine
