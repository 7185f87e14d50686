// The minimap's set-up: sizes and sprite cut from the map's aspect, the retries while pieces are
// missing (the rig's camera among them), and a map without its picture.
#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/serial/ComponentTypes.h"
#include "minimap_fixture.h"
#include "views/FixedMinimapRotation.h"

using namespace engine;
using minimaptest::MinimapTest;

namespace {
class MinimapSetupTest : public MinimapTest {};
} // namespace

TEST_F(MinimapSetupTest, SizesAndSpriteFollowTheMapsAspect) {
    struct Row {
        float w, l;
        Vec2 frameSize;
        // The part of the 256 × 256 map picture that the frame's sprite shows, in pixels.
        Rect cut;
        Vec2 shown;
    };
    // The cut is the largest centred piece with the map's aspect, in whole pixels. For 150 × 100
    // the height is 256 / 1.5 = 170.67, cut to 170, and it starts at (256 - 170) / 2 = 43. The
    // shown size fits the same aspect into the frame: for 130 × 100 in 131 × 77 the height limits,
    // and 77 * 1.3 = 100.1 becomes 100.
    const Row rows[] = {
        {200, 100, Vec2(200, 200), Rect(0, 64, 256, 128), Vec2(200, 100)},  // twice as wide
        {100, 200, Vec2(200, 200), Rect(64, 0, 128, 256), Vec2(100, 200)},  // twice as long
        {150, 100, Vec2(300, 150), Rect(0, 43, 256, 170), Vec2(225, 150)},  // frame wider than the map
        {130, 100, Vec2(131, 77), Rect(0, 30, 256, 196), Vec2(100, 77)},    // sizes truncated
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.l);
        MakeScene(r.w, r.l, r.frameSize, Vec3(r.w / 2, 3, r.l / 2));
        // The sizes and references below are only filled in by a finished set-up, so there is no
        // point in going on without it.
        ASSERT_TRUE(drag->isProcess);
        EXPECT_EQ(drag->width, r.shown.x);
        EXPECT_EQ(drag->height, r.shown.y);
        EXPECT_EQ(frame->rectTransform()->rect().size(), r.shown);
        EXPECT_EQ(raw->rectTransform()->rect().size(), r.shown);
        ASSERT_TRUE(frame->sprite());
        // The sprite refers to the map's own texture and selects a part of it, with no second
        // picture made.
        EXPECT_EQ(frame->sprite()->texture(), map->minimapTexture);
        EXPECT_EQ(frame->sprite()->rect().x, r.cut.x);
        EXPECT_EQ(frame->sprite()->rect().y, r.cut.y);
        EXPECT_EQ(frame->sprite()->rect().width, r.cut.width);
        EXPECT_EQ(frame->sprite()->rect().height, r.cut.height);
        EXPECT_EQ(frame->sprite()->normalizedPivot(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(frame->sprite()->pixelsPerUnit(), 100.0f);
        // An orthographic size is half the height of the view, so the camera spans the map's full
        // length; the width follows from the texture's aspect.
        EXPECT_FLOAT_EQ(minimapCamera->orthographicSize(), r.l * 0.5f);
        // The raw image shows the minimap camera's texture, made at the shown size.
        auto rt = minimapCamera->targetTexture();
        ASSERT_TRUE(rt);
        EXPECT_EQ(raw->texture(), rt);
        EXPECT_EQ(rt->width(), static_cast<int>(r.shown.x));
        EXPECT_EQ(rt->height(), static_cast<int>(r.shown.y));
        EXPECT_EQ(rt->depth(), 24);
        EXPECT_EQ(rt->format(), RenderTextureFormat::ARGB32);
        MinimapControl* c = control();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->playerCamera.get(), rigCamera);
        EXPECT_EQ(c->minimapCamera.get(), minimapCamera);
        // Despite its name, mainCamera holds the rig, and playerCamera holds the camera below it.
        EXPECT_EQ(c->mainCamera.get(), rig);
        EXPECT_EQ(c->lineWidth, 1);
        ASSERT_TRUE(c->lineMaterial);
        EXPECT_EQ(c->lineMaterial->shader()->name(), "Lines/Colored Blended");
        // A zero distance at an arbitrary x and z, with the normal straight up, means a level
        // plane at height 3. That is the centre height of the map's box, not its top face at 3.5.
        EXPECT_FLOAT_EQ(c->floorCollider.GetDistanceToPoint(Vec3(7, 3, 9)), 0.0f);
        EXPECT_EQ(c->floorCollider.normal, Vec3(0, 1, 0));
        EXPECT_EQ(drag->uiCamera.get(), uiCamera);
        EXPECT_EQ(drag->world.get(), map);
        // Each row gets a fresh engine, so the lookups by tag cannot meet objects of the row
        // before. The calls stay paired with the framework's own SetUp before the body and
        // TearDown after it. The fixture's pointers are stale from here until the next MakeScene.
        TearDown();
        SetUp();
    }
}

TEST_F(MinimapSetupTest, WaitsForEveryPieceAndTheRigsCamera) {
    // The last argument leaves the interface camera untagged, so this piece is missing as well.
    MakePanel(Vec2(200, 200), Vec2(20, 20), false);
    // The middle of the frame while it still has its full size, from (20, 20) to (220, 220).
    const Vec2 centre(120, 120);
    // Before the set-up a tap does nothing, and nothing is made.
    Pointer(centre, true);
    Pointer(centre, false);
    EXPECT_FALSE(drag->isProcess);
    MakeMap(200, 100);
    MakeRig(Vec3(10, 3, 10));
    // The camera object exists, but GetCamera() returns null until this is set again.
    rig->cameraReady = false;
    Steps(3);
    EXPECT_FALSE(drag->isProcess) << "no \"UICamera\" yet";
    // Now the rig's camera is the only piece missing, which separates the two causes of waiting.
    uiCamera->sceneObject()->setTag("UICamera");
    Steps(3);
    EXPECT_FALSE(drag->isProcess) << "the rig has no camera yet";
    EXPECT_FALSE(control()) << "nothing is made while a piece is missing";
    EXPECT_FALSE(minimapCamera->targetTexture());
    Pointer(centre, true);
    Pointer(centre, false);
    // Had the tap counted, the rig would have left (10, 10), so an exact comparison is enough.
    EXPECT_EQ(rig->transform()->position(), Vec3(10, 3, 10)) << "taps wait for the set-up";

    rig->cameraReady = true;
    // One frame must do once the last piece is there.
    Step();
    ASSERT_TRUE(drag->isProcess);
    ASSERT_TRUE(control());
    EXPECT_EQ(control()->playerCamera.get(), rigCamera);
    // Set up once: later frames make no second texture or control.
    auto rt = minimapCamera->targetTexture();
    Steps(3);
    EXPECT_EQ(minimapCamera->targetTexture(), rt);
    EXPECT_EQ(minimapCamera->sceneObject()->GetComponents<MinimapControl>().size(), 1u);
}

TEST_F(MinimapSetupTest, AnExistingControlIsUsed) {
    MakeMap(200, 100);
    // Added before the panel exists, so the set-up finds it already in place and must wire this
    // one instead of adding another.
    auto* own = minimapCamera->sceneObject()->AddComponent<MinimapControl>();
    MakeRig(Vec3(100, 3, 50));
    MakePanel(Vec2(200, 200));
    Step();
    ASSERT_TRUE(drag->isProcess);
    EXPECT_EQ(control(), own);
    EXPECT_EQ(minimapCamera->sceneObject()->GetComponents<MinimapControl>().size(), 1u);
}

TEST_F(MinimapSetupTest, AMapWithoutItsPictureSetsUpWithOneWarning) {
    vtest::LogCapture logs;
    MakeMap(200, 100, false);
    MakeRig(Vec3(100, 3, 50));
    MakePanel(Vec2(200, 200));
    // Several frames, so that a warning repeated on each of them would push the count above 1.
    Steps(5);
    ASSERT_TRUE(drag->isProcess);
    EXPECT_EQ(frame->sprite(), frameSprite) << "the frame keeps its sprite";
    EXPECT_EQ(logs.count("has no minimap texture"), 1u);
    EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "has no minimap texture"));
    // The size comes from the map's world size, not from its picture, so it matches the case with
    // a texture.
    EXPECT_EQ(drag->width, 200.0f);
    EXPECT_EQ(drag->height, 100.0f);
    // Taps work.
    Pointer(OverMinimap(0.25f, 0.5f), true);
    Pointer(OverMinimap(0.25f, 0.5f), false);
    // 0.25 of 200 is 50; the rig started at 100.
    EXPECT_NEAR(rig->transform()->position().x, 50.0f, 0.6f);
}

TEST_F(MinimapSetupTest, IncompletePiecesAreErrorsAndChangeNothing) {
    // The tagged minimap object without a camera, and a raw image whose parent has no image.
    vtest::LogCapture logs;
    MakeMap(200, 100);
    MakeRig(Vec3(100, 3, 50));
    MakePanel(Vec2(200, 200));
    // Only the camera component goes. The object and its tag stay, so the lookup by tag still
    // succeeds and the missing camera is what stops the set-up. minimapCamera dangles from here
    // on, so control() must not be called.
    Engine::DestroyImmediate(minimapCamera);
    Steps(2);
    EXPECT_FALSE(drag->isProcess);
    EXPECT_TRUE(logs.contains("the object tagged \"Minimap\" has no camera"));
    // Searches from the map because that does not need the destroyed camera.
    EXPECT_FALSE(map->GetComponentInChildren<MinimapControl>()) << "checked before anything is added";
}

TEST_F(MinimapSetupTest, TypesAreRegisteredAndTheFixedRotationFacesDown) {
    for (const char* name : {"MinimapDrag", "MinimapControl", "FixedMinimapRotation"}) {
        EXPECT_TRUE(ComponentTypes::Find(name)) << name;
    }
    SceneObject* parent = SceneObject::Create("parent");
    // Both the parent and the camera itself are tilted, so the result is right only if the world
    // rotation is set; a fixed local rotation would inherit the parent's tilt.
    parent->transform()->setRotation(Quat::Euler(10, 70, -20));
    SceneObject* cam = SceneObject::Create("MinimapCamera");
    cam->transform()->SetParent(parent->transform(), false);
    cam->transform()->setLocalRotation(Quat::Euler(5, 5, 5));
    cam->AddComponent<FixedMinimapRotation>();
    Step();
    const Vec3 forward = cam->transform()->forward();
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    const Quat got = cam->transform()->rotation();
    const Quat want = Quat::Euler(90, 0, 0);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. This also fixes the spin about the vertical, which the forward vector alone leaves
    // open.
    EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1.0f, 1e-5f);
}
