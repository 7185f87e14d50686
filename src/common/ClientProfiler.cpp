/*
 * Begin and end calls move one shared depth counter up and down, and a named begin also stores its
 * name in a map. Both live in the static object behind state(), whose first call also registers
 * Reset with the engine.
 */
#include "common/ClientProfiler.h"

#include <limits>

#include "engine/core/Engine.h"

namespace Ostrel {

ClientProfiler::State& ClientProfiler::state() {
    static State s;
    // The comma expression yields true, so initializing this static runs the registration once.
    [[maybe_unused]] static const bool hooked = (engine::Engine::AddResetHook([] { Reset(); }), true);
    return s;
}

namespace {
// Unbalanced script calls must not overflow the counter.
void Deeper(std::int32_t& depth) {
    if (depth < std::numeric_limits<std::int32_t>::max()) {
        ++depth;
    }
}
} // namespace

void ClientProfiler::BeginSample(std::int32_t) {
    Deeper(state()._sampleDepth);
}

void ClientProfiler::BeginSample(std::int32_t id, const std::string& name) {
    State& s = state();
    s._showNames[id] = name;
    Deeper(s._sampleDepth);
}

void ClientProfiler::EndSample() {
    State& s = state();
    // An end without a begin is ignored, so the depth stays at 0.
    if (s._sampleDepth > 0) {
        --s._sampleDepth;
    }
}

std::int32_t ClientProfiler::sampleDepth() {
    return state()._sampleDepth;
}

const std::string* ClientProfiler::showName(std::int32_t id) {
    const auto& names = state()._showNames;
    auto it = names.find(id);
    return it == names.end() ? nullptr : &it->second;
}

void ClientProfiler::Reset() {
    State& s = state();
    s._sampleDepth = 0;
    s._showNames.clear();
}

} // namespace Ostrel
