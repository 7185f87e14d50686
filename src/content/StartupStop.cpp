#include "content/StartupStop.h"

#include <mutex>
#include <utility>

#include "engine/core/Engine.h"

namespace Brimwork {

namespace {

struct State {
    std::mutex mutex;
    std::optional<StartupStop::Reason> final;
    std::optional<StartupStop::Reason> failed;
};

State& TheState() {
    static State state;
    return state;
}

const bool kResetRegistered = [] {
    engine::Engine::AddResetHook([] { StartupStop::Clear(); });
    return true;
}();

} // namespace

void StartupStop::Final(std::string what, std::string why) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    if (!s.final) {
        s.final = Reason{std::move(what), std::move(why), true};
    }
}

void StartupStop::Failed(std::string what, std::string why) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.failed = Reason{std::move(what), std::move(why), false};
}

std::optional<StartupStop::Reason> StartupStop::Get() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.final ? s.final : s.failed;
}

bool StartupStop::IsFinal() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.final.has_value();
}

void StartupStop::Clear() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.final.reset();
    s.failed.reset();
}

std::string StartupStop::Line(const Reason& reason) {
    return reason.why.empty() ? reason.what : reason.what + ": " + reason.why;
}

} // namespace Brimwork
