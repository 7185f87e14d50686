// The camera's stored switches: occlusion culling, high dynamic range and dynamic resolution keep
// what a template says, beside multisampling.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/serial/EngineComponentTypes.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Sets four camera switches, saves the object as a template and reads them back from an instance
// of it.
class CameraSwitchesTest : public vtest::EngineTest {};

TEST_F(CameraSwitchesTest, SwitchesHaveTheirDefaultsAndSurviveATemplate) {
    RegisterEngineComponentTypes();
    SceneObject* o = SceneObject::Create("Eye");
    Camera* cam = o->AddComponent<Camera>();
    EXPECT_TRUE(cam->useOcclusionCulling());
    EXPECT_TRUE(cam->allowHDR());
    EXPECT_FALSE(cam->allowDynamicResolution());
    EXPECT_TRUE(cam->allowMSAA());
    // Each switch is turned to the opposite of its default, so one that the template dropped would
    // come back as the default and fail below.
    cam->setUseOcclusionCulling(false);
    cam->setAllowHDR(false);
    cam->setAllowDynamicResolution(true);
    cam->setAllowMSAA(false);
    const auto tpl = ObjectTemplate::FromObject(*o);
    // With the original gone, the copy's values can come only from the template.
    Engine::DestroyImmediate(o);
    SceneObject* copy = Instantiate(*tpl);
    ASSERT_TRUE(copy);
    Camera* again = copy->GetComponent<Camera>();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->useOcclusionCulling());
    EXPECT_FALSE(again->allowHDR());
    EXPECT_TRUE(again->allowDynamicResolution());
    EXPECT_FALSE(again->allowMSAA());
}

} // namespace
