/*
 * Keeps the process-wide volume and pause in one state object, built on first use, shared by the
 * static accessors and put back to its defaults by an engine reset hook.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Engine.h"
#include "engine/math/Maths.h"

namespace engine {

namespace {
struct State {
    float volume = 1.0f;
    bool pause = false;
};
State& S() {
    static State s;
    // A static initialiser runs once, so repeated calls don't add further hooks.
    static const bool hooked = [] {
        Engine::AddResetHook([] { s = State{}; });
        return true;
    }();
    (void)hooked;
    return s;
}
} // namespace

float AudioListener::volume() {
    return S().volume;
}
void AudioListener::setVolume(float v) {
    S().volume = Maths::Clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return S().pause;
}
void AudioListener::setPause(bool p) {
    S().pause = p;
}

} // namespace engine
