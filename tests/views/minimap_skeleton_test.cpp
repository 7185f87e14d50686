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
#include "support/TestSupport.h"
#include "views/FixedMinimapRotation.h"

using namespace engine;

namespace {
class MinimapSkeletonTest : public vtest::EngineTest {};
constexpr int kMarks = 1 << 8;
} // namespace

TEST_F(MinimapSkeletonTest, MinimapCameraSeesOnlyTheMarksOverTransparentBlack) {
    mapgen::RegisterTypes();
    SceneObject* built = mapgen::MakeMapSkeleton();
    const auto tpl = ObjectTemplate::FromObject(*built);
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
        EXPECT_EQ(cam->backgroundColor(), Color(0, 0, 0, 0));
        EXPECT_EQ(cam->cullingMask(), kMarks);
        Camera* board = nullptr;
        for (Camera* c : map->GetComponentsInChildren<Camera>()) {
            if (c->sceneObject()->name() == "Camera") {
                board = c;
            }
        }
        ASSERT_TRUE(board);
        EXPECT_EQ(board->cullingMask() & kMarks, 0);
        EXPECT_NE(board->cullingMask() & 1, 0) << "the board camera still sees the rest";
    }
}
