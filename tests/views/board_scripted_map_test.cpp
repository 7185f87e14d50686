// One script over a loaded map: the board camera reached through `map.hexCamera` (its picking
// camera, focus and drag state), building displays and the model table, a team change, and paths.
#include <gtest/gtest.h>

#include <memory>

#include "board_fixture.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexMap.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/lua_hexmap.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "views/lua_views.h"

namespace {

using namespace Ostrel;

// Drives a loaded map through Lua, then checks in C++ what the script left behind. The script
// finds the map as the parent's first child and the camera through the map, and keeps both as
// globals for later rows. Frames are stepped between the groups of rows because the picking camera
// and the animated focus need time to pass. Teardown clears the script's references while the Lua
// state still exists.
class BoardScriptedMapTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        engine::Screen::SetResolution(2400, 1080);
        assets = boardtest::MakeBoardWorld();
        maptest::MapSpec spec;
        // The script names cells up to 6 in the first coordinate and 8 in the second, so 12 each
        // way holds them.
        spec.width = 12;
        spec.length = 12;
        assets->AddMap(spec);
        parent = engine::SceneObject::Create("Battle");
    }
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        RegisterHexmap(registry);
        RegisterViews(registry);
    }
    void TearDown() override {
        Run("parent = nil; map = nil; rig = nil; model = nil; collectgarbage()");
        lua.reset();
        assets.reset();
        HexConfig::ResetStatics();
        ltest::ScriptedTest::TearDown();
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::SceneObject* parent = nullptr;
};

TEST_F(BoardScriptedMapTest, AScriptDrivesTheRigTheBuildingsAndThePaths) {
    Run("function SetParent(p) parent = p end");
    (*lua)->CallFunction("SetParent", {lua::Arg(parent->transform())});
    // No frame runs between the load and GetChild(0), so the map must already be under the parent
    // when LoadMapAsync returns.
    Run(R"(
        Ostrel.HexMap.LoadMapAsync("Demo", parent, nil, nil, nil)
        map = parent:GetChild(0):GetComponent(Ostrel.HexMap)
        rig = map.hexCamera
    )");
    // The picking camera exists once the upscaling has started, in the next frame.
    EXPECT_EQ(Eval("return tostring(rig:GetCamera())"), "nil");
    Step();
    Expect({
        {"return rig:GetCamera().name", "UpscalingCamera"},
        {"return tostring(rig:IsDraging())", "false"},
        // Focus at once, then animated over a second of game time.
        {"local p = map:PositionAtGrid(6, 6) rig:FocusOn(p, false) local c = rig:ClampPosition(p)\n"
         "return tostring(rig.transform.localPosition == c)",
         "true"},
        {"target = rig:ClampPosition(map:PositionAtGrid(3, 8)) start = rig.transform.localPosition\n"
         "rig:FocusOn(map:PositionAtGrid(3, 8), true) return tostring(rig.transform.localPosition == start)",
         "true"},
    });
    // These frames must add up to more than the focus's one second before the position can equal
    // target. Both target and start are globals, so they last until the next rows.
    Steps(70);
    // Checking that target differs from start keeps the first row from passing on a rig that never
    // had to move. In the last row the paths take 0 and 1, and hiding 0 does not free its id, so
    // the third gets 2.
    Expect({
        {"return tostring(rig.transform.localPosition == target) .. ',' .. tostring(target ~= start)", "true,true"},
        // A village on the object layer, with the base piece the model table names.
        {"model = Ostrel.ObjectModel.CreateBuilding(Ostrel.BuildingType.Village, map.hexObjectLayer, nil, map.theme)\n"
         "local names = Ostrel.HexConfig.GetBuildingPath(2, model.property, map.theme)\n"
         "return model.go.name == names[1] .. '(Clone)' and names[0]",
         "VillageModel"},
        {"TeamDisplayChanger.UpdateCity(model.go, 4) return model.property.name", "村庄"},
        {"local a = map:ShowPath({map:PositionAtGrid(1, 1), map:PositionAtGrid(5, 2)})\n"
         "local b = map:ShowPath({map:PositionAtGrid(2, 3)}) map:HidePath(a)\n"
         "return a .. ',' .. b .. ',' .. map:ShowPath({map:PositionAtGrid(4, 4)})",
         "0,1,2"},
    });
    HexMap* map = parent->transform()->GetChild(0)->sceneObject()->GetComponent<HexMap>();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->hexObjectLayer->childCount(), 1);
    auto* om = map->hexObjectLayer->GetChild(0)->sceneObject()->GetComponent<ObjectModel>();
    ASSERT_TRUE(om);
    // The building is a village, but its team was changed through UpdateCity with 4, so the mark
    // is the city one.
    const auto mark = boardtest::BoardTest::MaterialOf(om->go->child(1)).mainTexture();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->name(), "Markcity4");
    Step();
    EXPECT_EQ(map->lines.size(), 2u);
    EXPECT_EQ(map->lines.count(0), 0u);
}

} // namespace
