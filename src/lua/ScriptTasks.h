#pragma once
// Frame-stepped task functions for the scripts, run by a host behaviour as engine tasks:
//   local co = coroutine.start(f, ...)   -- first step at once
//   coroutine.wait(seconds)              -- inside f: resume after that much game time
//   coroutine.step([frames])             -- inside f: resume after one (or n) frames
//   coroutine.stop(co)                   -- ends it; it is not resumed again
// A task ends with its host (destroyed or deactivated) and with the state.
namespace engine {
class Behaviour;
}

namespace lua {

class State;

class ScriptTasks {
public:
    static void Register(State& state, engine::Behaviour* host);
    // Tasks of this state still running.
    static int RunningCount(State& state);
};

} // namespace lua
