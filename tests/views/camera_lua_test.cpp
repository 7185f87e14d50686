// The board camera as the scripts see it, reached through a loaded map's `hexCamera`.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexMap.h"
#include "hexmap/lua_hexmap.h"
#include "hexmap/map_fixture.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "lua/Registry.h"
#include "views/HexCamera.h"
#include "views/ViewsTypes.h"
#include "views/lua_views.h"

namespace {

// Drives a map's board camera from Lua and compares the printed results with values read natively
// from the same rig. The fixture binds the engine, map and view classes, and LoadMap leaves the
// globals `parent`, `map` and `rig` for the scripts of each test. A frame must be stepped after
// loading before the rig has a picking camera. Teardown works backwards, from the script
// references to the scene objects, the Lua state and the assets.
class LuaCameraTest : public ltest::ScriptedTest {
protected:
    void Prepare() override {
        engine::Screen::SetResolution(2400, 1080);
        ViewsTypes::Register();
        assets = std::make_unique<maptest::Assets>();
    }
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        RegisterHexmap(registry);
        RegisterViews(registry);
    }
    void TearDown() override {
        // Drops the script globals and collects them while the Lua state still runs, so these
        // globals hold no reference to the map when its objects are destroyed.
        Run("parent = nil; map = nil; rig = nil; collectgarbage()");
        if (parent) {
            engine::Engine::DestroyImmediate(parent);
        }
        lua.reset();
        assets.reset();
        Ostrel::HexConfig::ResetStatics();
        ltest::ScriptedTest::TearDown();
    }

    void LoadMap() {
        assets->AddMap({});
        parent = engine::SceneObject::Create("Battle");
        // The transform enters Lua as a call argument; this small setter turns it into the global
        // that the next chunk reads.
        Run("function SetParent(p) parent = p end");
        (*lua)->CallFunction("SetParent", {lua::Arg(parent->transform())});
        // Child 0 is read in the very next statement, so the map object has to exist by the time
        // LoadMapAsync returns, despite its name.
        Run(R"(
            Ostrel.HexMap.LoadMapAsync("Demo", parent, nil, nil, nil)
            map = parent:GetChild(0):GetComponent(Ostrel.HexMap)
            rig = map.hexCamera
        )");
    }

    std::unique_ptr<maptest::Assets> assets;
    engine::SceneObject* parent = nullptr;
};

TEST_F(LuaCameraTest, TheMapsRigIsTheBoardCamera) {
    LoadMap();
    // No picking camera until the upscaling has started.
    EXPECT_EQ(Eval("return tostring(rig:GetCamera())"), "nil");
    Step();
    auto* map = parent->transform()->GetChild(0)->sceneObject()->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(map);
    auto* hex = dynamic_cast<Ostrel::HexCamera*>(map->hexCamera.get());
    ASSERT_TRUE(hex);
    // The inset is the same on opposite sides: 51.96152 from the left and right edges, 30 from the
    // near and far ones.
    EXPECT_EQ(hex->leftBottomBound, engine::Vec3(51.96152f, 0, 30));
    EXPECT_EQ(hex->rightTopBound, engine::Vec3(map->worldWidth - 51.96152f, 0, map->worldLength - 30));
    // The rows share one rig and build on each other, so their order matters. After SetBound, x
    // runs from 1 to 5 and z from 2 to 6; under the map's own bounds the focus on (3, 4) would
    // have been clamped to 51.96 and 30.
    Expect({
        {"return rig:GetCamera().name", "UpscalingCamera"},
        {"return tostring(rig:GetCamera() == Camera.main)", "true"},
        {"return tostring(rig:IsEmulator())", "false"},
        {"return tostring(rig:IsDraging())", "false"},
        {"return tostring(Ostrel.HexCamera.AngleBetween(Vector2(1, 0), Vector2(0, 1)))", "90"},
        {"return tostring(rig.stickMinZoom .. ' ' .. rig.swivelMaxZoom .. ' ' .. rig.rotationSpeed)",
         "-110 45 180"},
        {"rig.moveSpeedMaxZoom = 250; return tostring(rig.moveSpeedMaxZoom)", "250"},
        // The map's inset rectangle reached the rig when the map was made.
        {"local p = rig:ClampPosition(Vector3(-100, 9, -100)); return p.x .. ' ' .. p.y .. ' ' .. p.z",
         "51.961521148682 3 30"},
        {"rig:SetBound(Vector3(1, 0, 2), Vector3(5, 0, 6)); local p = rig:ClampPosition(Vector3(9, 0, 0));"
         " return p.x .. ' ' .. p.z",
         "5 2"},
        {"rig:FocusOn(Vector3(3, 0, 4), false); local p = rig.transform.localPosition;"
         " return p.x .. ' ' .. p.y .. ' ' .. p.z",
         "3 3 4"},
        {"rig:FocusOn(Vector3(1, 0, 6), true); rig:Update(); return 'ok'", "ok"},
    });
    // Outlasts the one-second focus move begun by the last row. Its target (1, 6) lies on the edge
    // of the new bounds, so clamping leaves it unchanged.
    Steps(70);
    EXPECT_EQ(Eval("local p = rig.transform.localPosition; return p.x .. ' ' .. p.z"), "1 6");

    // Only the listed members are visible (and the equality every engine object has).
    const lua::ClassInfo* info = (*lua)->registry().FindClass("Ostrel.HexCamera");
    ASSERT_TRUE(info);
    std::set<std::string> names;
    for (const lua::MemberInfo& m : info->members) {
        names.insert(m.name);
    }
    // The sets must be equal, so a member that is newly bound fails here just as a missing one
    // does.
    EXPECT_EQ(names, (std::set<std::string>{"==", "IsEmulator", "GetCamera", "Update", "AngleBetween",
                                            "IsDraging", "FocusOn", "SetBound", "ClampPosition",
                                            "stickMinZoom", "stickMaxZoom", "swivelMinZoom", "swivelMaxZoom",
                                            "moveSpeedMinZoom", "moveSpeedMaxZoom", "rotationSpeed"}));
}

TEST_F(LuaCameraTest, ArgumentErrorsReachTheScript) {
    LoadMap();
    Step();
    // A string stands where a vector is needed, and the next call leaves out the second corner;
    // both must give an error text instead of being ignored.
    EXPECT_NE(ErrorOf("rig:FocusOn('here', true)"), "");
    EXPECT_NE(ErrorOf("rig:SetBound(Vector3(0, 0, 0))"), "");
}

} // namespace
