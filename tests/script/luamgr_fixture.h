#pragma once
// A data folder with a script root, a "GameManager" object and the Lua host made through the
// facade, as the start-up does. Scripts are written plain, or stored under their digest and
// listed in the script map like the resource index lists them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppFacade.h"
#include "app/ManagerName.h"
#include "content/FileDigest.h"
#include "content/ScriptFileMap.h"
#include "lua/State.h"
#include "script/LuaConst.h"
#include "script/LuaManager.h"
#include "support/TestSupport.h"

namespace stest {

class ScriptHostTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        root = LuaConst::luaResEncodeDir();
        // The binding layer's own base script ships as content like any script.
        Plain("BindingBase.lua", vtest::ReadFile(std::string(VKTA_LUA_SAMPLE_DIR) + "/BindingBase.lua"));
        Plain("Main.lua", "mainRuns = (mainRuns or 0) + 1\nfunction Main() mainCalled = true end\n");
        gameManager = engine::SceneObject::Create("GameManager");
    }
    void TearDown() override {
        if (engine_ && host()) {
            host()->Close();
        }
        vtest::EngineTest::TearDown();
    }

    // Makes the host (its creation work runs at once) without starting it.
    Brimwork::LuaManager* MakeHost() {
        AppFacade::Instance().AddManager<Brimwork::LuaManager>(ManagerName::Lua);
        return host();
    }
    Brimwork::LuaManager* StartHost() {
        Brimwork::LuaManager* m = MakeHost();
        m->InitStart();
        return m;
    }
    Brimwork::LuaManager* host() {
        return AppFacade::Instance().GetManager<Brimwork::LuaManager>(ManagerName::Lua);
    }
    lua::State& state() { return *host()->GetLuaState(); }

    // A loose file at its plain path below the script root.
    void Plain(const std::string& relative, const std::string& text) {
        vtest::WriteFile(root + "/" + relative, text);
    }
    // A file stored under its digest and listed under `relative`; returns the stored path.
    std::string Indexed(const std::string& relative, const std::string& text) {
        const std::string md5 = Brimwork::FileDigest::Md5Hex(text);
        const size_t dot = relative.find_last_of('.');
        const std::string ext = dot == std::string::npos ? "" : relative.substr(dot);
        const std::string stored = root + "/" + md5 + ext;
        vtest::WriteFile(stored, text);
        List(relative, md5);
        return stored;
    }
    void List(const std::string& relative, const std::string& md5) {
        Ostrel::ResTable row;
        row.Url = "lua/" + relative;
        row.Md5 = md5;
        Brimwork::ScriptFileMap::Shared().AddIfScript(row);
    }

    // The first result of a chunk as text ("nil" when none).
    std::string Eval(const std::string& chunk) {
        std::vector<lua::LuaRef> r = state().DoString(chunk);
        if (r.empty() || !r[0].valid()) {
            return "nil";
        }
        if (r[0].type() == 1) { // boolean
            return r[0].ToBool() ? "true" : "false";
        }
        return r[0].ToString();
    }

    std::string root;
    engine::SceneObject* gameManager = nullptr;
};

} // namespace stest
