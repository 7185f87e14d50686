/*
 * Caches a script state's Update, LateUpdate and FixedUpdate functions and calls them with the
 * engine's current times. The lookup happens only in SetState, so the scripts must have defined
 * them by then.
 */
#include "lua/BeatLoop.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "lua/State.h"

namespace lua {

void BeatLoop::SetState(State* state) {
    state_ = state;
    // Old references go first, so a null or closed state leaves no beat to call.
    update_.Release();
    lateUpdate_.Release();
    fixedUpdate_.Release();
    if (!state || !state->open()) {
        return;
    }
    update_ = state->GetFunction("Update");
    lateUpdate_ = state->GetFunction("LateUpdate");
    fixedUpdate_ = state->GetFunction("FixedUpdate");
}

void BeatLoop::Raise(const LuaRef& fn, const char* what, const std::vector<Arg>& args) {
    if (!fn.valid()) {
        return; // no such beat, or the state is closed
    }
    try {
        fn.Invoke(args);
    } catch (const std::exception& e) {
        // The reference is kept after an error, so a failing beat is tried again next time.
        engine::Log::Error(std::string(what) + ": " + e.what());
    }
}

void BeatLoop::Update() {
    Raise(update_, "Update", {engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()});
}

void BeatLoop::LateUpdate() {
    Raise(lateUpdate_, "LateUpdate", {});
}

void BeatLoop::FixedUpdate() {
    Raise(fixedUpdate_, "FixedUpdate", {engine::Time::fixedDeltaTime()});
}

void BeatLoop::OnDestroy() {
    update_.Release();
    lateUpdate_.Release();
    fixedUpdate_.Release();
    state_ = nullptr;
}

} // namespace lua
