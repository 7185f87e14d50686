// A camera canvas keeps its camera in a template: the copy is drawn by the copy's own camera.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
// Builds a panel holding a camera and a canvas that refers to it, turns the panel into a template,
// instantiates it and checks where the copy's camera reference points. A second canvas without a
// camera takes the same path to check that a null reference stays null.
class CanvasCameraTest : public vtest::EngineTest {};
} // namespace

TEST_F(CanvasCameraTest, ATemplatesCameraCanvasIsDrawnByItsOwnCopy) {
    RegisterEngineComponentTypes();
    SceneObject* panel = SceneObject::Create("Panel");
    SceneObject* camObject = SceneObject::Create("UICamera");
    camObject->transform()->SetParent(panel->transform(), false);
    auto* cam = camObject->AddComponent<Camera>();
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    // Camera and canvas are siblings under the panel, so the reference between them stays inside
    // the tree that becomes the template.
    canvasObject->transform()->SetParent(panel->transform(), false);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->setWorldCamera(cam);
    SceneObject* plain = SceneObject::Create("Plain");
    plain->AddComponent<Canvas>();

    // Going through text and back means the reference must survive in written form, not as a
    // pointer carried over in memory.
    const auto tpl = ObjectTemplate::Parse(ObjectTemplate::FromObject(*panel)->ToText());
    SceneObject* copy = Instantiate(*tpl);
    ASSERT_TRUE(copy);
    auto* copiedCanvas = copy->transform()->Find("Canvas")->GetComponent<Canvas>();
    auto* copiedCamera = copy->transform()->Find("UICamera")->GetComponent<Camera>();
    EXPECT_EQ(copiedCanvas->renderMode, RenderMode::ScreenSpaceCamera);
    // Compared with the camera found inside the copy: a reference still aimed at the original's
    // camera would fail here.
    EXPECT_EQ(copiedCanvas->worldCamera(), copiedCamera);
    EXPECT_EQ(canvas->worldCamera(), cam) << "the original keeps its own";
    // Without a camera there is none after a copy either.
    SceneObject* plainCopy = Instantiate(*ObjectTemplate::FromObject(*plain));
    EXPECT_EQ(plainCopy->GetComponent<Canvas>()->worldCamera(), nullptr);
}
