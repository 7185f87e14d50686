// Managers as scripts see them: references they can hold and compare, nothing more.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Manager.h"
#include "app/lua_app.h"
#include "content/lua_content.h"
#include "engine/core/SceneObject.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "platform/lua_platform.h"

namespace {

class LuaApp : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        lua = std::make_unique<ltest::ScriptedState>();
        lua::RegisterAll((*lua)->registry(), {lua::RegisterEngine, RegisterApp});
    }
    void TearDown() override {
        lua.reset();
        vtest::EngineTest::TearDown();
    }
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(LuaApp, ManagersCompareByTheComponentTheyHold) {
    auto* host = engine::SceneObject::Create("GameManager");
    host->AddComponent<Manager>();
    host->AddComponent<Manager>();
    const struct {
        const char* chunk;
        const char* want;
    } cases[] = {
        {"local go = GameObject.Find('GameManager') "
         "return tostring(go:GetComponent('Manager') == go:GetComponent('Manager'))",
         "true"},
        {"local go = GameObject.Find('GameManager') "
         "return tostring(go:GetComponent('Base') == go:GetComponent('Manager'))",
         "true"},
        {"local go = GameObject.Find('GameManager') local all = go:GetComponents('Manager') "
         "return all.Length .. tostring(all[0] == all[1])",
         "2false"},
        // Through its engine base a manager is still a component of its object.
        {"return GameObject.Find('GameManager'):GetComponent('Manager').gameObject.name", "GameManager"},
        // The facade and the message registration stay hidden.
        {"local m = GameObject.Find('GameManager'):GetComponent('Manager') "
         "return tostring(m.facade) .. tostring(m.RegisterMessage)",
         "nilnil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.chunk), c.want) << c.chunk;
    }
}

// The folders' registrars share one state: no class is registered twice, and each folder's
// classes are found after the others ran.
TEST_F(LuaApp, FolderRegistrarsShareOneState) {
    ltest::ScriptedState all;
    ASSERT_NO_THROW(lua::RegisterAll(all->registry(),
                                     {lua::RegisterEngine, RegisterContent, RegisterApp, RegisterPlatform}));
    EXPECT_EQ(all.Eval("return type(Manager) .. type(TextManager) .. type(Singleton_SDKManager.Instance)"),
              "tabletableuserdata");
}

} // namespace
