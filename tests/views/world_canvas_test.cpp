// Panels over world points: the shared ratio, where a panel lands, when it is placed again, its
// turn with the camera, showing, hiding and its end with the anchor.
#include <stdexcept>

#include "engine/core/Engine.h"
#include "views/WorldCanvas.h"
#include "world_fixture.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

class WorldCanvasTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        canvas = SceneObject::Create("WorldCanvas");
    }
    SceneObject* Panel(const char* name = "Panel") { return SceneObject::Create(name); }

    SceneObject* canvas = nullptr;
};

TEST_F(WorldCanvasTest, RatioFollowsTheScreenAgainstTheDesignResolution) {
    struct Case {
        int w, h;
        float ratio;
    };
    const Case cases[] = {
        {2400, 1080, 720.0f / 1080.0f}, // wider than 16:9: heights match
        {1024, 768, 1.25f},             // narrower: widths match
        {1280, 720, 1.0f},
    };
    MainCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::SetResolution(c.w, c.h);
        WorldCanvas::ComputeRatio();
        EXPECT_NEAR(WorldCanvas::resolutionRatio, c.ratio, 1e-5f);
        EXPECT_EQ(WorldCanvas::screenWidth, c.w);
        EXPECT_EQ(WorldCanvas::screenHeight, c.h);
    }
}

TEST_F(WorldCanvasTest, WrapMakesAnAnchorAndPlacesThePanelOnTheSharedCanvas) {
    MainCamera();
    SceneObject* parent = SceneObject::Create("World");
    parent->transform()->setPosition(Vec3(5, 0, 0));
    SceneObject* panel = Panel("CityPanel");
    // The screen centre of 2400 x 1080: (1200, 540) at a ratio of 2/3 is (800, 360).
    SceneObject* anchor = WorldCanvas::Wrap(panel, Vec3(0, 0, 10), parent->transform());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->name(), "CityPanelWrap");
    EXPECT_EQ(anchor->transform()->parent(), parent->transform());
    worldtest::Near(anchor->transform()->position(), Vec3(0, 0, 10));
    auto* wc = anchor->GetComponent<WorldCanvas>();
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->ui.get(), panel);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    worldtest::Near(panel->transform()->localPosition(), Vec3(800, 360, 0));
    EXPECT_FALSE(wc->adjustRotation);

    // The offset is in interface units, added after the ratio.
    wc->offset = Vec2(10, -20);
    anchor->transform()->setPosition(Vec3(0, 0, 20)); // still the screen centre, but moved
    Step();
    worldtest::Near(panel->transform()->localPosition(), Vec3(810, 340, 0));
}

TEST_F(WorldCanvasTest, PlacesAgainOnlyWhenAnchorOrCameraChanged) {
    engine::Camera* cam = MainCamera();
    SceneObject* anchor = WorldCanvas::Wrap(Panel(), Vec3(0, 0, 10), nullptr);
    auto* wc = anchor->GetComponent<WorldCanvas>();
    Step(); // the first late update stores anchor and camera and places once
    const int settled = wc->placements();
    Steps(3);
    EXPECT_EQ(wc->placements(), settled) << "nothing moved";

    cam->transform()->setPosition(Vec3(1, 0, 0));
    Step();
    EXPECT_EQ(wc->placements(), settled + 1);
    anchor->transform()->setPosition(Vec3(0, 1, 10));
    Step();
    EXPECT_EQ(wc->placements(), settled + 2);
    // A camera turn alone places nothing without adjustRotation.
    cam->transform()->setRotation(engine::Quat::Euler(0, 10, 0));
    Step();
    EXPECT_EQ(wc->placements(), settled + 2);
}

TEST_F(WorldCanvasTest, AdjustRotationTurnsThePanelByTheCameraYawFromTheFirstLateUpdate) {
    engine::Camera* cam = MainCamera();
    cam->transform()->setRotation(engine::Quat::Euler(0, 30, 0));
    SceneObject* panel = Panel();
    SceneObject* anchor = WorldCanvas::Wrap(panel, Vec3(0, 0, 10), nullptr, true);
    EXPECT_TRUE(anchor->GetComponent<WorldCanvas>()->adjustRotation);
    // Placed unturned by Wrap: the stored camera rotation is still all zeros.
    worldtest::Near(panel->transform()->localEulerAngles(), Vec3(0, 0, 0));
    Step();
    worldtest::Near(panel->transform()->localEulerAngles(), Vec3(0, 0, 30));
    cam->transform()->setRotation(engine::Quat::Euler(20, 50, 0));
    Step();
    worldtest::Near(panel->transform()->localEulerAngles(), Vec3(0, 0, 50));
}

TEST_F(WorldCanvasTest, ShowHideAndDestroyingTheAnchor) {
    MainCamera();
    SceneObject* panel = Panel();
    SceneObject* anchor = WorldCanvas::Wrap(panel, Vec3(0, 0, 10), nullptr);
    const Vec3 placed = panel->transform()->localPosition();
    WorldCanvas::Hide(anchor);
    EXPECT_EQ(panel->transform()->parent(), anchor->transform());
    worldtest::Near(panel->transform()->localPosition(), placed); // local placement kept
    WorldCanvas::Show(anchor);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    worldtest::Near(panel->transform()->localPosition(), placed);

    // Objects without an anchor component, and null, are left alone.
    SceneObject* plain = SceneObject::Create("Plain");
    WorldCanvas::Show(plain);
    WorldCanvas::Hide(plain);
    WorldCanvas::Show(nullptr);

    engine::Ref<SceneObject> panelRef(panel);
    engine::Engine::Destroy(anchor);
    Step();
    EXPECT_FALSE(panelRef) << "the panel goes with its anchor";
    // A panel that is gone makes Show and Hide do nothing.
    SceneObject* other = WorldCanvas::Wrap(Panel("Other"), Vec3(0, 0, 10), nullptr);
    engine::Engine::DestroyImmediate(other->GetComponent<WorldCanvas>()->ui.get());
    WorldCanvas::Show(other);
    WorldCanvas::Hide(other);
}

TEST_F(WorldCanvasTest, WithoutMainCameraPanelsAreNeitherPlacedNorTurned) {
    SceneObject* panel = Panel();
    panel->transform()->setLocalPosition(Vec3(7, 8, 0));
    SceneObject* anchor = WorldCanvas::Wrap(panel, Vec3(0, 0, 10), nullptr, true);
    Steps(2);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    worldtest::Near(panel->transform()->localPosition(), Vec3(7, 8, 0));
    EXPECT_EQ(anchor->GetComponent<WorldCanvas>()->placements(), 0);
    // The camera arriving later places the panel.
    MainCamera();
    Step();
    worldtest::Near(panel->transform()->localPosition(), Vec3(800, 360, 0));
}

TEST_F(WorldCanvasTest, MissingPiecesAreErrors) {
    MainCamera();
    // An anchor without its panel as child 0.
    SceneObject* bare = SceneObject::Create("Bare");
    vtest::LogCapture log;
    bare->AddComponent<WorldCanvas>();
    EXPECT_TRUE(log.contains("has no panel"));
    EXPECT_THROW(WorldCanvas::Wrap(nullptr, Vec3(), nullptr), std::runtime_error);
}

TEST_F(WorldCanvasTest, NoSharedCanvasIsAnError) {
    engine::Engine::DestroyImmediate(canvas);
    WorldCanvas::worldCanvas = nullptr;
    vtest::LogCapture log;
    WorldCanvas::Wrap(Panel(), Vec3(0, 0, 10), nullptr);
    EXPECT_TRUE(log.contains("no scene object \"WorldCanvas\""));
}

} // namespace
