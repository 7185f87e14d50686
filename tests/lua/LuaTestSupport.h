#pragma once
// A Lua state whose finder sees the layer's base script and the copied module halves, and an
// engine test fixture that runs scripts in one.
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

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

// A script-visible "SurfaceProbe.Missing(className, names)": the listed names that the class (with
// its bases) does not offer, joined by ","; "no class" for an unknown class. "==" stands for the
// equality operator. Lets a test script hold the documented surface of a class as a plain list.
inline void RegisterSurfaceProbe(lua::Registry& reg) {
    struct SurfaceProbe {};
    lua::Registry* registry = &reg;
    reg.Class<SurfaceProbe>("SurfaceProbe")
        .Static("Missing", [registry](const std::string& cls, const std::vector<std::string>& names) {
            const lua::ClassInfo* info = registry->FindClass(cls);
            if (!info) {
                return std::string("no class");
            }
            auto has = [info](const std::string& name) {
                for (const lua::ClassInfo* c = info; c; c = c->base) {
                    for (const lua::MemberInfo& m : c->members) {
                        if (m.name == name) {
                            return true;
                        }
                    }
                }
                return false;
            };
            std::string out;
            for (const std::string& n : names) {
                if (!(n == "==" ? info->hasEquality : has(n))) {
                    out += (out.empty() ? "" : ",") + n;
                }
            }
            return out;
        });
}

// The classes of `surface` (a global table: class name -> list of names) that lack something, as
// "class: names" sorted and joined by "; " (empty when every name is there).
constexpr const char* kMissingSurface = R"(
    local out = {}
    for cls, names in pairs(surface) do
        local m = SurfaceProbe.Missing(cls, names)
        if m ~= '' then table.insert(out, cls .. ': ' .. m) end
    end
    table.sort(out)
    return table.concat(out, '; ')
)";

// An engine test with a started scripted state, made once the engine is up and Prepare() has run,
// given its classes by Register(), and closed before the engine goes.
class ScriptedTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Prepare();
        lua = std::make_unique<ScriptedState>();
        Register((*lua)->registry());
    }
    void TearDown() override {
        lua.reset();
        vtest::EngineTest::TearDown();
    }
    // What the engine needs before the state is made (component types, the screen, input).
    virtual void Prepare() {}
    virtual void Register(lua::Registry&) {}

public: // test tables reach these through the fixture
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    void Run(const std::string& chunk) { (*lua)->DoString(chunk); }
    // The error text a chunk raises, or "" when it runs.
    std::string ErrorOf(const std::string& chunk) {
        try {
            Run(chunk);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    struct Case {
        const char* chunk;
        const char* want;
    };
    // Each chunk's first result against its wanted text; a chunk that raises is a failure too.
    void Expect(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.chunk);
            try {
                EXPECT_EQ(Eval(c.chunk), c.want);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    std::unique_ptr<ScriptedState> lua;
};

} // namespace ltest
