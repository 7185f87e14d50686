#pragma once
// A Lua state whose finder sees the layer's base script and the copied module halves.
#include <memory>
#include <string>

#include "lua/FileFinder.h"
#include "lua/Registry.h"
#include "lua/State.h"
#include "support/TestSupport.h"

namespace ltest {

struct ScriptedState {
    std::unique_ptr<lua::FileFinder> finder;
    std::unique_ptr<lua::State> state;

    explicit ScriptedState(const std::string& scriptRoot = {}, bool start = true) {
        finder = std::make_unique<lua::FileFinder>();
        finder->setScriptRoot(scriptRoot);
        state = std::make_unique<lua::State>();
        state->AddSearchPath(VKTA_LUA_SAMPLE_DIR);
        state->AddSearchPath(VKTA_LUA_CONTENT_DIR);
        if (start) {
            state->Start();
        }
    }
    ~ScriptedState() {
        state.reset();
        finder.reset();
    }
    lua::State& operator*() { return *state; }
    lua::State* operator->() { return state.get(); }

    // Runs a chunk and gives its first result as text ("nil" when none).
    std::string Eval(const std::string& chunk) {
        auto r = state->DoString(chunk);
        if (r.empty() || !r[0].valid()) {
            return "nil";
        }
        if (r[0].type() == 1) { // LUA_TBOOLEAN
            return r[0].ToBool() ? "true" : "false";
        }
        return r[0].ToString();
    }
};

} // namespace ltest
