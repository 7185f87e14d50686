/*
 * Forwards each static Time call to the current engine's clock, picked anew on each call.
 * Engine::Step advances that clock, and while it runs a fixed step, deltaTime and time switch to
 * the fixed values.
 */
#include "engine/core/Clock.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
Clock& C() {
    // No engine steps this clock, so its times stay at zero, though the setters still change it.
    static Clock fallback;
    Engine* e = Engine::Current();
    return e ? e->clock() : fallback;
}
} // namespace

int64_t Time::frameCount() { return C().frameCount; }
float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return C().smoothDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::setFixedDeltaTime(float v) { C().fixedDeltaTime = v; }
float Time::timeScale() { return C().timeScale; }
// A negative scale becomes zero, so scaled time can stand still but not run backwards.
void Time::setTimeScale(float v) { C().timeScale = v < 0.0f ? 0.0f : v; }
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
// Unlike time(), this gives the frame's time even inside a fixed step.
double Time::timeAsDouble() { return C().time; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtimeSinceStartup); }
double Time::realtimeAsDouble() { return C().realtimeSinceStartup; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }

} // namespace engine
