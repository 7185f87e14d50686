#pragma once
// The engine's clock and the static view of it that components read.
#include <cstdint>

namespace engine {

struct Clock {
    int64_t frameCount = 0;
    float deltaTime = 0.0f;         // scaled
    float unscaledDeltaTime = 0.0f; // what the frame really took
    float smoothDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f; // the real-time loop's cap on one frame
    float timeScale = 1.0f;
    double time = 0.0;         // scaled game time
    double unscaledTime = 0.0; // unscaled game time
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;
    bool inFixedStep = false;
};

// Reads the current engine's clock (a default clock when no engine exists).
class Time {
public:
    static int64_t frameCount();
    // Inside a fixed step this is the fixed delta, as physics code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float v);
    static float timeScale();
    static void setTimeScale(float v);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static float fixedTime();
};

} // namespace engine
