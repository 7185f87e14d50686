// The sample's minimap panel, as the scene tool writes it: loaded over a map and a rig, it sets
// itself up through its own interface camera and moves the rig by a tap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "minimap_fixture.h"

using namespace engine;
using minimaptest::MinimapTest;

namespace {

class MinimapPanelTest : public MinimapTest {
protected:
    // Runs the scene tool as a separate process that writes its sample into the temporary
    // directory, then loads the panel from there. As the method returns a value it cannot use
    // ASSERT, so the caller checks the template.
    std::shared_ptr<ObjectTemplate> SamplePanel() {
        const std::string cmd = std::string(VKTA_SCENE_EXE) + " --sample " + temp.path() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return ObjectTemplate::LoadFile(temp.file("bundles/prefabs-minimappanel/MinimapPanel.prefab"));
    }
    vtest::TempDir temp;
};

} // namespace

TEST_F(MinimapPanelTest, TheSamplePanelSetsUpThroughItsOwnCameraAndTakesTaps) {
    const auto tpl = SamplePanel();
    ASSERT_TRUE(tpl);
    MakeMap(200, 100);
    MakeRig(Vec3(30, 3, 20));
    // MakePanel would have supplied this, but here the panel comes from the template.
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    SceneObject* panel = Instantiate(*tpl);
    ASSERT_TRUE(panel);
    Steps(2);

    Transform* camT = panel->transform()->Find("UICamera");
    ASSERT_TRUE(camT);
    auto* cam = camT->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(camT->sceneObject()->tag(), "UICamera");
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(cam->cullingMask(), 1 << 5);
    // The interface has to come after the board camera, and clearing depth alone keeps the picture
    // already drawn.
    EXPECT_GT(cam->depth(), rigCamera->depth());
    EXPECT_EQ(panel->GetComponentInChildren<Canvas>()->worldCamera(), cam);

    auto* d = panel->GetComponentInChildren<MinimapDrag>();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->isProcess);
    EXPECT_EQ(d->uiCamera.get(), cam);
    // OverMinimap() reads these two fixture members, which MakePanel normally fills, so they must
    // be set before the first tap.
    raw = d->minimapImage.get();
    uiCamera = cam;
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->rectTransform()->offsetMin(), Vec2(0, 0));
    // 256 to 128 is the map's 200 to 100.
    EXPECT_EQ(d->width, 256.0f);
    EXPECT_EQ(d->height, 128.0f);
    ASSERT_TRUE(raw->transform()->parent()->GetComponent<Image>()->sprite());

    // The minimap's centre: the map's centre.
    Pointer(OverMinimap(0.5f, 0.5f), true);
    Pointer(OverMinimap(0.5f, 0.5f), false);
    // The rig started at (30, 20), so it can only be here because the tap was taken.
    EXPECT_NEAR(rig->transform()->position().x, 100.0f, 0.6f);
    EXPECT_NEAR(rig->transform()->position().z, 50.0f, 0.6f);
}
