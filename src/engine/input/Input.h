#pragma once
// Input state: keys, mouse, wheel, touches, named axes and the gyroscope. The executable feeds it
// from its window (none when headless); tests set it directly. "Down" and "up" edges last for the
// frame that follows the change and are cleared at the end of each frame step.
//
// Touches are the pointer while any is listed: the primary button reads as held while the first
// listed touch is Began, Moved or Stationary, as pressed in its Began frame and as released in its
// Ended or Canceled frame, and the pointer position is that touch's. So code written for a mouse
// follows the first finger, and the frame a lone finger lifts lists one touch with no button held.
#include <map>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 rawPosition;
    Vec2 deltaPosition;
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// One finger as a touch screen reports it for one frame (Input::SetFingers).
struct FingerSample {
    int fingerId = 0;
    Vec2 position;
    bool lifted = false;   // left the screen, at `position`, since the last frame
    bool canceled = false; // taken away by the system since the last frame
};

struct Gyroscope {
    bool enabled = false;
    Quat attitude = Quat::identity();
    Vec3 rotationRate;
    Vec3 rotationRateUnbiased;
    Vec3 gravity = Vec3(0, -1, 0);
    Vec3 userAcceleration;
    float updateInterval = 0.0f;
};

class Input {
public:
    // Reading
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();
    static Vec2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool v);
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name) { return GetAxis(name); }
    static Gyroscope& gyro();
    static bool anyKey();
    static bool anyKeyDown();

    // Feeding (tests and the window layer)
    static void SetKey(KeyCode key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(const Vec3& p);
    static void SetMouseScrollDelta(const Vec2& d);
    // Lists the touches exactly as given (phases included).
    static void SetTouches(std::vector<Touch> touches);
    // One frame of a touch screen: every finger on it, with where it is now. The listed touches
    // follow from the frame before: touches stay in the order they began, and a new finger is
    // listed after them as Began; a known one is Moved when its position changed, else
    // Stationary; a lifted or cancelled one, or one no longer reported, is listed once more as
    // Ended or Canceled at its last position and is gone the frame after. A finger that begins and
    // lifts within one frame is Began in this frame and Ended in the next.
    static void SetFingers(const std::vector<FingerSample>& fingers);
    static void SetTouchSupported(bool v);
    static void SetAxis(const std::string& name, float value);

    // Called by the engine after each frame step: clears the edges and the wheel.
    static void EndFrame();
    // Back to the start state (engine destruction).
    static void Reset();
};

} // namespace engine
