#pragma once
// Waiting in tests for work that finishes on another thread: frames are stepped until a predicate
// holds or a real-time deadline passes. A frame count alone is no deadline: a fast machine runs
// through it before the worker is done, a loaded one long after.
#include <chrono>
#include <functional>

namespace engine {
class Engine;
}

namespace vtest {

// Long enough for a loaded machine, short enough that a hang fails the test instead of the run.
inline constexpr std::chrono::milliseconds kWaitLimit{10000};

// Calls `step` until `done` holds (checked before the first step and after each) or `limit` of real
// time has passed; sleeps a millisecond between steps, so a waiting test leaves the cores to the
// threads it waits for. True when `done` held.
bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds limit = kWaitLimit);

// The same with frames of `dt` seconds of the given engine.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
               std::chrono::milliseconds limit = kWaitLimit, float dt = 1.0f / 60.0f);

} // namespace vtest
