// What the map tool's skeleton gives the minimap: a minimap camera that faces down, clears to
// transparent black and sees only the marks' layer, which the board camera leaves out; kept in
// the saved template.
#include <gtest/gtest.h>

#include "MapSkeleton.h"
#include "MapgenTypes.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "minimap_fixture.h"
#include "support/TestSupport.h"
#include "views/FixedMinimapRotation.h"

using namespace engine;

namespace {
class MinimapSkeletonTest : public vtest::EngineTest {};
// A culling mask has one bit per layer, so this is layer 8 alone.
constexpr int kMarks = 1 << 8;
} // namespace

TEST_F(MinimapSkeletonTest, MinimapCameraSeesOnlyTheMarksOverTransparentBlack) {
    mapgen::RegisterTypes();
    SceneObject* built = mapgen::MakeMapSkeleton();
    const auto tpl = ObjectTemplate::FromObject(*built);
    // The built object goes before the template is instantiated, so the checks below can only see
    // what the template kept.
    Engine::DestroyImmediate(built);
    SceneObject* root = engine::Instantiate(*tpl);
    ASSERT_TRUE(root);
    {
        SceneObject* map = root;
        Transform* mini = map->transform()->Find("MinimapCamera");
        ASSERT_TRUE(mini);
        EXPECT_EQ(mini->sceneObject()->tag(), "Minimap");
        EXPECT_TRUE(mini->GetComponent<FixedMinimapRotation>());
        auto* cam = mini->GetComponent<Camera>();
        ASSERT_TRUE(cam);
        EXPECT_TRUE(cam->orthographic());
        EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
        // With zero alpha the map's picture in the frame behind shows through wherever no mark is
        // drawn.
        EXPECT_EQ(cam->backgroundColor(), Color(0, 0, 0, 0));
        EXPECT_EQ(cam->cullingMask(), kMarks);
        Camera* board = nullptr;
        for (Camera* c : map->GetComponentsInChildren<Camera>()) {
            // The minimap camera is among the children too, so the board camera is told apart by
            // its object's name.
            if (c->sceneObject()->name() == "Camera") {
                board = c;
            }
        }
        ASSERT_TRUE(board);
        EXPECT_EQ(board->cullingMask() & kMarks, 0);
        // Bit 0 is layer 0; without this check an empty mask would pass the line above.
        EXPECT_NE(board->cullingMask() & 1, 0) << "the board camera still sees the rest";
    }
}

namespace {
// Uses the panel and pointer helpers of the fixture, while the map and rig come from the skeleton.
// The members map, rig and minimapCamera therefore stay null, and control() cannot be used here.
class MinimapOnSkeletonTest : public minimaptest::MinimapTest {};
} // namespace

TEST_F(MinimapOnSkeletonTest, TheMapsOwnSizesCameraAndRigServeTheMinimap) {
    mapgen::RegisterTypes();
    ViewsTypes::Register();
    SceneObject* root = mapgen::MakeMapSkeleton();
    auto* hexMap = root->GetComponent<Ostrel::HexMap>();
    ASSERT_TRUE(hexMap);
    hexMap->width = 8;
    hexMap->length = 12;
    // The world sizes read below are expected from this call, so width and length have to be set
    // first.
    hexMap->InitSize();
    MakePanel(Vec2(200, 200));
    // Waits for the set-up itself instead of counting frames.
    ASSERT_TRUE(StepUntil([&] { return drag->isProcess; }));

    const float a = hexMap->worldWidth / hexMap->worldLength;
    // A map longer than wide makes the height the limit: it keeps all 200 and the width shrinks.
    ASSERT_LT(a, 1.0f);
    EXPECT_EQ(drag->height, 200.0f);
    // The width is truncated, not rounded: an aspect of 0.577 would give 115.4 and so 115.
    EXPECT_EQ(drag->width, static_cast<float>(static_cast<int>(200.0f * a)));
    Camera* mini = hexMap->minimapCamera.get();
    ASSERT_TRUE(mini);
    EXPECT_EQ(drag->minimapCamera.get(), mini);
    EXPECT_FLOAT_EQ(mini->orthographicSize(), hexMap->worldLength * 0.5f);
    MinimapControl* c = mini->GetComponent<MinimapControl>();
    ASSERT_TRUE(c);
    // The control must watch the camera of the rig that the map itself refers to.
    EXPECT_EQ(c->playerCamera.get(), hexMap->hexCamera->GetCamera());
    EXPECT_FLOAT_EQ(c->floorCollider.GetDistanceToPoint(Vec3(1, 3, 2)), 0.0f);
    for (const Vec3& p : c->points) {
        EXPECT_GE(p.x, 0.001f);
        EXPECT_LE(p.y, 1.0f);
    }

    // The minimap's centre is the map's centre.
    Pointer(OverMinimap(0.5f, 0.5f), true);
    Pointer(OverMinimap(0.5f, 0.5f), false);
    const Vec3 p = hexMap->hexCamera->transform()->position();
    // The tolerance is in world units, and the expected centre is taken from the map's sizes
    // because InitSize() decides them.
    EXPECT_NEAR(p.x, hexMap->worldWidth * 0.5f, 0.6f);
    EXPECT_NEAR(p.z, hexMap->worldLength * 0.5f, 0.6f);
}
