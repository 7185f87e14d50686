#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct InputState {
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    Vec3 mouse;
    Vec2 wheel;
    std::vector<Touch> touches;
    // Touches of the list that began and ended within one frame: they end in the next.
    std::vector<std::pair<int, TouchPhase>> pendingEnds;
    bool touchSupported = false;
    bool multiTouch = true;
    std::map<std::string, float> axes;
    Gyroscope gyro;
};

// Built on the first call, so it exists even for callers that run during static initialisation.
InputState& S() {
    static InputState s;
    return s;
}

bool Ending(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The touch that stands for the pointer, or null while no touch is listed.
const Touch* PointerTouch() { return S().touches.empty() ? nullptr : &S().touches.front(); }

int Index(KeyCode k) {
    int i = static_cast<int>(k);
    // Codes outside the range land on slot 0, the one for None, instead of indexing past the
    // arrays.
    return i >= 0 && i < kKeys ? i : 0;
}

} // namespace

bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::GetMouseButton(int b) {
    if (const Touch* t = PointerTouch(); t && b == 0) {
        return !Ending(t->phase);
    }
    return b >= 0 && b < 3 && S().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    if (const Touch* t = PointerTouch(); t && b == 0) {
        return t->phase == TouchPhase::Began;
    }
    return b >= 0 && b < 3 && S().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    if (const Touch* t = PointerTouch(); t && b == 0) {
        return Ending(t->phase);
    }
    return b >= 0 && b < 3 && S().mouseUp[b];
}
Vec3 Input::mousePosition() {
    if (const Touch* t = PointerTouch()) {
        return Vec3(t->position.x, t->position.y, 0.0f);
    }
    return S().mouse;
}
Vec2 Input::mouseScrollDelta() { return S().wheel; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        return Touch{};
    }
    return S().touches[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return S().touchSupported; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::setMultiTouchEnabled(bool v) { S().multiTouch = v; }
float Input::GetAxis(const std::string& name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}
Gyroscope& Input::gyro() { return S().gyro; }

bool Input::anyKey() {
    for (bool h : S().held) {
        if (h) {
            return true;
        }
    }
    return S().mouseHeld[0] || S().mouseHeld[1] || S().mouseHeld[2];
}

bool Input::anyKeyDown() {
    for (bool d : S().down) {
        if (d) {
            return true;
        }
    }
    return S().mouseDown[0] || S().mouseDown[1] || S().mouseDown[2];
}

void Input::SetKey(KeyCode key, bool isDown) {
    int i = Index(key);
    // A repeated report of the same state is dropped, so a key that auto-repeats raises one down
    // edge per press.
    if (S().held[i] == isDown) {
        return;
    }
    S().held[i] = isDown;
    (isDown ? S().down : S().up)[i] = true;
    if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2) {
        // Mouse keys also drive the button arrays: Mouse2 minus Mouse0 gives button 2.
        SetMouseButton(i - Index(KeyCode::Mouse0), isDown);
    }
}

void Input::SetMouseButton(int b, bool isDown) {
    if (b < 0 || b >= 3 || S().mouseHeld[b] == isDown) {
        return;
    }
    S().mouseHeld[b] = isDown;
    (isDown ? S().mouseDown : S().mouseUp)[b] = true;
}

void Input::SetMousePosition(const Vec3& p) { S().mouse = p; }
void Input::SetMouseScrollDelta(const Vec2& d) { S().wheel = d; }
void Input::SetTouches(std::vector<Touch> t) {
    S().touches = std::move(t);
    S().pendingEnds.clear();
}

void Input::SetFingers(const std::vector<FingerSample>& fingers) {
    InputState& s = S();
    std::vector<Touch> next;
    next.reserve(s.touches.size() + fingers.size());
    std::vector<std::pair<int, TouchPhase>> pending;
    auto sampleOf = [&](int id) -> const FingerSample* {
        for (const FingerSample& f : fingers) {
            if (f.fingerId == id) {
                return &f;
            }
        }
        return nullptr;
    };
    for (const Touch& old : s.touches) {
        if (Ending(old.phase)) {
            continue; // listed for one frame after it ended
        }
        Touch t = old;
        t.deltaPosition = Vec2();
        auto due = std::find_if(s.pendingEnds.begin(), s.pendingEnds.end(),
                                [&](const auto& e) { return e.first == old.fingerId; });
        const FingerSample* f = sampleOf(old.fingerId);
        if (due != s.pendingEnds.end()) {
            t.phase = due->second;
        } else if (!f) {
            t.phase = TouchPhase::Ended;
        } else {
            t.deltaPosition = f->position - old.position;
            t.position = f->position;
            t.rawPosition = f->position;
            const bool moved = f->position.x != old.position.x || f->position.y != old.position.y;
            t.phase = f->canceled ? TouchPhase::Canceled
                      : f->lifted ? TouchPhase::Ended
                      : moved     ? TouchPhase::Moved
                                  : TouchPhase::Stationary;
        }
        next.push_back(t);
    }
    for (const FingerSample& f : fingers) {
        const bool known = std::any_of(next.begin(), next.end(), [&](const Touch& t) {
            return t.fingerId == f.fingerId;
        });
        if (known) {
            continue;
        }
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        t.rawPosition = f.position;
        t.phase = TouchPhase::Began;
        next.push_back(t);
        if (f.canceled || f.lifted) {
            pending.emplace_back(f.fingerId, f.canceled ? TouchPhase::Canceled : TouchPhase::Ended);
        }
    }
    s.touches = std::move(next);
    s.pendingEnds = std::move(pending);
}
void Input::SetTouchSupported(bool v) { S().touchSupported = v; }
void Input::SetAxis(const std::string& name, float value) { S().axes[name] = value; }

void Input::EndFrame() {
    // Held flags, mouse position, touches and axes carry over to the next frame. A press and
    // release within one frame leaves both edges set until here.
    S().down.fill(false);
    S().up.fill(false);
    S().mouseDown.fill(false);
    S().mouseUp.fill(false);
    S().wheel = Vec2();
}

void Input::Reset() { S() = InputState(); }

} // namespace engine
