// The world map as the scripts see it: the rig's six operations and ten properties, panels over
// world points, curved lines, and errors with their own text.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "views/CurvedLinePoint.h"
#include "views/CurvedLineRenderer.h"
#include "views/ViewsTypes.h"
#include "views/WorldCanvas.h"
#include "views/WorldmapCamera.h"
#include "views/lua_views.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Runs scripts against the real bindings. Objects built natively are handed over through small Lua
// setter functions, and results are checked both from the script and on the native object.
class WorldLuaTest : public ltest::ScriptedTest {
protected:
    // Repeats the type registration and screen size of the other view tests, because this fixture
    // has a different base class.
    void Prepare() override {
        ViewsTypes::Register();
        engine::Screen::SetResolution(2400, 1080);
    }
    // The views' functions take and return engine values such as Vector3 and GameObject, so the
    // engine's bindings are registered along with them.
    void Register(lua::Registry& registry) override {
        lua::RegisterEngine(registry);
        ltest::RegisterSurfaceProbe(registry);
        RegisterViews(registry);
    }
    void TearDown() override {
        // Drops these script globals and collects them while the Lua state and the engine are
        // still up, before the base class takes them down.
        Run("rig = nil; anchor = nil; line = nil; collectgarbage()");
        ltest::ScriptedTest::TearDown();
    }
    // A world-map rig as its template holds it, handed to the script as `rig`.
    WorldmapCamera* Rig() {
        SceneObject* root = SceneObject::Create("WorldmapCamera");
        engine::Transform* parent = root->transform();
        // Each object becomes the parent of the next, giving root, Swivel, Stick, Camera; after
        // the loop `parent` is the innermost one, which gets the camera.
        for (const char* level : {"Swivel", "Stick", "Camera"}) {
            SceneObject* o = SceneObject::Create(level);
            o->transform()->SetParent(parent, false);
            parent = o->transform();
        }
        cam = parent->sceneObject()->AddComponent<engine::Camera>();
        // Added only after the levels and the camera exist below the root.
        WorldmapCamera* rig = root->AddComponent<WorldmapCamera>();
        // A native value reaches the script as a call argument; the function stores it in the
        // global that the later chunks use.
        Run("function SetRig(r) rig = r end");
        (*lua)->CallFunction("SetRig", {lua::Arg(rig)});
        return rig;
    }

    // Kept so that a test can destroy the camera behind the rig's back.
    engine::Camera* cam = nullptr;
};

TEST_F(WorldLuaTest, TheSurfaceIsWhatTheScriptsUse) {
    Run(R"(surface = {
        WorldmapCamera = {'GetCamera', 'AngleBetween', 'FocusOn', 'ClampPosition', 'SetLock', 'IsDraging',
            'stickMinZoom', 'stickMaxZoom', 'swivelMinZoom', 'swivelMaxZoom', 'moveSpeedMinZoom',
            'moveSpeedMaxZoom', 'rotationSpeed', 'isInit', 'leftBottomBound', 'rightTopBound'},
        WorldCanvas = {'Wrap', 'Show', 'Hide', 'dontAdjustScale', 'adjustRotation', 'ui', 'offset'},
        CurvedLineRenderer = {'Update', 'Start', 'lineSegmentSize', 'lineWidth', 'showGizmos', 'gizmoSize',
            'gizmoColor', 'endSize', 'endWidth', 'keepSize'},
    })");
    EXPECT_EQ(Eval(ltest::kMissingSurface), "");
    // The rig's own steps and state stay native.
    Run(R"(surface = { WorldmapCamera = {'MobileControl'}, CurvedLineRenderer = {'linePoints'} })");
    // The probe lists what it cannot find, ordered by class name although the table names
    // WorldmapCamera first. This also shows that the check above would have reported a gap.
    EXPECT_EQ(Eval(ltest::kMissingSurface), "CurvedLineRenderer: linePoints; WorldmapCamera: MobileControl");
}

TEST_F(WorldLuaTest, ScriptsDriveTheRig) {
    WorldmapCamera* rig = Rig();
    Step();
    // The chunks share one Lua state. The bounds are set ahead of ClampPosition, and (3, 0, 4)
    // lies well inside them, so it comes back unchanged. AngleBetween answers in degrees.
    Expect({
        {"return rig:GetCamera() ~= nil", "true"},
        {"return rig:IsDraging()", "false"},
        {"return WorldmapCamera.AngleBetween(Vector2.New(1, 0), Vector2.New(0, 1))", "90"},
        {"return rig.stickMinZoom", "-110"},
        {"rig.isInit = false; return rig.isInit", "false"},
        {"rig.leftBottomBound = Vector3.New(-500, 0, -500); rig.rightTopBound = Vector3.New(500, 0, 500); "
         "return rig.rightTopBound.x",
         "500"},
        {"return rig:ClampPosition(Vector3.New(3, 0, 4)).z", "4"},
    });
    // The script's write must arrive in the native field, not just read back in Lua.
    EXPECT_FALSE(rig->isInit);
    Run("rig:FocusOn(Vector3.New(10, 0, 20), false)");
    // Checked without a frame in between: with false the rig moves at once, while the true form
    // below is given 30 frames to arrive.
    EXPECT_EQ(rig->transform()->localPosition(), Vec3(10, 0, 20));
    Run("rig:FocusOn(Vector3.New(0, 0, 0), true)");
    Steps(30);
    EXPECT_EQ(rig->transform()->localPosition(), Vec3(0, 0, 0));
    Run("rig:SetLock(true)");
    EXPECT_TRUE(rig->isLocked);
    // Without a camera the rig answers nil.
    engine::Engine::DestroyImmediate(cam);
    // The script must see nil itself, not a handle to a destroyed camera.
    EXPECT_EQ(Eval("return rig:GetCamera() == nil"), "true");
}

TEST_F(WorldLuaTest, ScriptsWrapShowAndHidePanels) {
    // Wrap finds the shared canvas by this name, so it has to exist first.
    SceneObject* canvas = SceneObject::Create("WorldCanvas");
    SceneObject* main = SceneObject::Create("Main Camera");
    main->setTag("MainCamera");
    main->AddComponent<engine::Camera>();
    // `panel` and `anchor` are globals on purpose, as the chunks below go on using them.
    Run(R"(
        panel = GameObject('Tip')
        anchor = WorldCanvas.Wrap(panel, Vector3.New(0, 0, 10), nil, true)
    )");
    // Hide puts the panel under its anchor and Show returns it to the shared canvas, so their
    // order matters. The last entry leaves out the fourth argument, which scripts may do.
    Expect({
        {"return anchor.name", "TipWrap"},
        {"return anchor:GetComponent('WorldCanvas').adjustRotation", "true"},
        {"local wc = anchor:GetComponent('WorldCanvas'); wc.offset = Vector2.New(5, 6); return wc.offset.y",
         "6"},
        {"return anchor:GetComponent('WorldCanvas').ui == panel", "true"},
        {"WorldCanvas.Hide(anchor); return panel.transform.parent == anchor.transform", "true"},
        {"WorldCanvas.Show(anchor); return panel.transform.parent.name", "WorldCanvas"},
        {"return WorldCanvas.Wrap(GameObject('Short'), Vector3.New(0, 0, 10), nil).name", "ShortWrap"},
    });
    // pcall hands the native error back as a value. Searching for the text, not comparing the
    // whole, allows for anything Lua puts around it.
    EXPECT_NE(Eval("local ok, e = pcall(WorldCanvas.Wrap, nil, Vector3.New(0, 0, 0), nil) return e")
                  .find("WorldCanvas.Wrap: no panel"),
              std::string::npos);
    (void)canvas;
}

TEST_F(WorldLuaTest, ScriptsRebuildCurvedLinesAndSetTheirSizes) {
    SceneObject* root = SceneObject::Create("Route");
    root->AddComponent<engine::LineRenderer>();
    SceneObject* last = nullptr;
    // Two markers 3 units apart make a straight line, so its points can be counted by hand.
    for (float x : {0.0f, 3.0f}) {
        last = SceneObject::Create("Point");
        last->transform()->SetParent(root->transform(), false);
        last->transform()->setPosition(Vec3(x, 0, 0));
        last->AddComponent<CurvedLinePoint>();
    }
    SceneObject::Create("Arrow")->transform()->SetParent(last->transform(), false);
    // The arrow is the last marker's only child, hence index 0.
    last->transform()->GetChild(0)->sceneObject()->AddComponent<engine::LineRenderer>();
    auto* curved = root->AddComponent<CurvedLineRenderer>();
    Run("function SetLine(l) line = l end");
    (*lua)->CallFunction("SetLine", {lua::Arg(curved)});
    // 0.15 is stored as a float; widened to a double and printed with 14 significant digits it
    // reads 0.15000000596046. The new sizes are set before Start and Update, so the rebuild uses
    // them.
    Expect({
        {"return line.lineSegmentSize", "0.15000000596046"},
        {"line.lineSegmentSize = 0.5; line.endSize = 1; line.keepSize = 0.5; line.endWidth = 0.25; "
         "line:Start(); line:Update(); return line.endWidth",
         "0.25"},
        {"line.gizmoColor = Color.New(0, 1, 0, 1); return line.gizmoColor.g", "1"},
    });
    // No frame runs in this test, so the rebuild is the one the script asked for. The main line's
    // count is 7 - 2 + 1 = 6.
    EXPECT_TRUE(curved->lastRebuilt());
    // 3 units at 0.5: 7 points; the end piece covers the last 2, the main line keeps 1 of them.
    EXPECT_EQ(root->GetComponent<engine::LineRenderer>()->positionCount(), 6);
    // The width written by the script has to reach the renderer that the component found under the
    // last marker.
    EXPECT_FLOAT_EQ(curved->endLineRenderer->startWidth(), 0.25f);
}

} // namespace
