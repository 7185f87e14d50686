// The board display as the scripts see it: building displays and their records, the model table,
// paths whose caller's array changes, and the team display's errors with their own text.
#include <gtest/gtest.h>

#include <memory>

#include "board_fixture.h"
#include "engine/assets/Texture2D.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexMap.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/lua_hexmap.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "views/lua_views.h"

namespace {

using namespace Ostrel;

// Runs short Lua scripts against the board bindings and compares the text they return, then looks
// at the C++ objects behind them. Globals passes the layer and an optional map to the script, so
// it comes before the snippets that name them. Script globals last for a whole test, which lets
// later rows build on earlier ones. Teardown lets go in order: script references, Lua state,
// assets, then the statics.
class BoardLuaTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        assets = boardtest::MakeBoardWorld();
        layer = engine::SceneObject::Create("Layer")->transform();
    }
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        ltest::RegisterSurfaceProbe(registry);
        RegisterHexmap(registry);
        RegisterViews(registry);
    }
    void TearDown() override {
        // This needs the Lua state that the next line drops, so the script's references are
        // cleared first.
        Run("layer = nil; map = nil; collectgarbage()");
        lua.reset();
        assets.reset();
        HexConfig::ResetStatics();
        ltest::ScriptedTest::TearDown();
    }
    void Globals(HexMap* map) {
        Run("function SetGlobals(l, m) layer = l; map = m end");
        (*lua)->CallFunction("SetGlobals", {lua::Arg(layer), lua::Arg(map)});
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::Transform* layer = nullptr;
};

TEST_F(BoardLuaTest, TheSurfaceIsWhatTheScriptsUse) {
    Run(R"(surface = {
        ['Ostrel.ObjectModel'] = {'CreateBuilding', 'CreateUnit', 'UpdateDisplay', 'go', 'grid', 'property'},
        ['Ostrel.HexConfig'] = {'GetBuildingPath'},
        ['Ostrel.HexMap'] = {'ShowPath', 'HidePath'},
        ['TeamDisplayChanger'] = {'UpdateCity', 'UpdateVillage', 'UpdatePass', 'UpdateObject', 'UpdateUnit',
            'UnderFog', 'Insight', 'HighlightUnit', 'HighlightEquip', 'CancelHighlightUnit',
            'CancelHighlightEquip'},
    })");
    EXPECT_EQ(Eval(ltest::kMissingSurface), "");
    EXPECT_EQ(Eval("return TeamDisplayChanger() ~= nil"), "true");
    EXPECT_EQ(Eval("return Ostrel.ObjectModel.m_Property == nil and Ostrel.ObjectModel.animator == nil"), "true");
}

TEST_F(BoardLuaTest, BuildingsAndTheirRecords) {
    Globals(nullptr);
    // In the first row the length 2 runs straight into p[0], counted from 0, giving
    // "2VillageModel". The third row sets m without `local`, which is what lets the fourth and
    // sixth rows read it.
    Expect({
        {"local p = Ostrel.HexConfig.GetBuildingPath(2, nil, 3) return p.Length .. p[0] .. ',' .. p[1]",
         "2VillageModel,Default_city_2_3"},
        {"local v = Ostrel.ObjectProperty.Create(Ostrel.ObjectType.Building, 2) v.modelType = 1 return Ostrel.HexConfig.GetBuildingPath(2, v, 0)[1]",
         "Default_city_2_2"},
        {"m = Ostrel.ObjectModel.CreateBuilding(1, layer, nil, 0) return m.property.name", "城池"},
        {"return tostring(m.property.isMainCity) .. m.go.name", "trueDefault_city_1_1(Clone)"},
        {"return Ostrel.ObjectModel.CreateUnit(nil, layer) == nil", "true"},
        {"local v = Ostrel.ObjectProperty.Create(Ostrel.ObjectType.Building, 2) v.team = 3 m.property = v return m.property.team", "3"},
    });
    // The last row just assigned a new record with team 3, yet the mark texture now ends in 3: the
    // assignment itself redraws the model.
    auto* om = layer->GetChild(0)->sceneObject()->GetComponent<ObjectModel>();
    ASSERT_TRUE(om);
    const auto mark = boardtest::BoardTest::MaterialOf(om->go->child(1)).mainTexture();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->name(), "Markstronghold3");
}

TEST_F(BoardLuaTest, ErrorsReachTheScriptWithTheirText) {
    Globals(nullptr);
    // Part of the message is enough, so whatever Lua adds around it does not matter. Team 5 is the
    // first value past the upper bound.
    EXPECT_NE(ErrorOf("local m = Ostrel.ObjectModel.CreateBuilding(1, layer, nil, 0)\n"
                      "TeamDisplayChanger.UpdateCity(m.go, 5)")
                  .find("team 5 is outside 0 to 4"),
              std::string::npos);
    assets->loader->Remove("prefabs-passmodel", "PassModel");
    EXPECT_NE(ErrorOf("Ostrel.ObjectModel.CreateBuilding(4, layer, nil, 0)")
                  .find("the bundle \"prefabs-passmodel\" gives no object template \"PassModel\""),
              std::string::npos);
}

TEST_F(BoardLuaTest, ShowPathChangesTheScriptsOwnArray) {
    HexMap* map = boardtest::LoadBoardMap(*assets, *this);
    ASSERT_TRUE(map);
    Globals(map);
    // The points lie 30 apart and the last is pushed from 50 to 53 inside the Lua table, which
    // still has two entries. The empty path returns 0 but takes no id, so the corner table gets 1
    // and the single point gets 2, although 0 has been hidden by then.
    Expect({
        {"pts = {Vector3(20, 0, 20), Vector3(50, 0, 20)} return map:ShowPath(pts)", "0"},
        {"return pts[2].x .. ',' .. pts[1].x .. ',' .. #pts", "53,20,2"},
        {"return map:ShowPath({})", "0"},
        // An array object is changed in place (here the class-wide corner table).
        {"local c = Ostrel.HexConfig.corners return map:ShowPath(c) .. ',' .. c[6].z", "1,11.5"},
        {"map:HidePath(0) return map:ShowPath({Vector3(20, 0, 20)})", "2"},
    });
    // Ids 1 and 2 remain: 0 was hidden, and the empty path stored nothing.
    EXPECT_EQ(map->lines.count(0), 0u);
    EXPECT_EQ(map->lines.size(), 2u);
}

} // namespace
