/*
 * Checks camera conversions between world, viewport and screen space, and which cameras render in
 * a frame. The fixture fixes the screen at 1280 by 720 because the expected values depend on that
 * aspect ratio. The conversion tests place a camera and compare points in both directions, with
 * the z of a viewport or screen point being the distance in front of the camera. The last test
 * steps frames and follows the render counts as tags, enabled flags and objects change.
 */
#include <gtest/gtest.h>

#include "engine/assets/RenderTexture.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
class CameraTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the resolution set here is the one the tests see.
        vtest::EngineTest::SetUp();
        Screen::SetResolution(1280, 720);
    }
    Camera* MakeCamera(const std::string& name, Vec3 position, Vec3 euler = Vec3::zero()) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->setPosition(position);
        o->transform()->setEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

struct Expect {
    Vec3 a;
    Vec3 b;
};
void Near(Vec3 got, Vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

class PostRenderProbe : public Behaviour {
public:
    void OnPostRender() override { ++count; }
    int count = 0;
};
} // namespace

TEST_F(CameraTest, PerspectiveConversionsTable) {
    Camera* cam = MakeCamera("cam", Vec3(0, 0, -10));
    cam->setFieldOfView(90.0f);
    // At distance d in front, the view spans y in [-d, d] (tan 45 = 1) and x in [-d*aspect, d*aspect].
    const float aspect = 1280.0f / 720.0f;
    // In the last row the point is only 5 in front of the camera, so the half width is 5 * aspect
    // and x = 5 * aspect lands on the right edge, 1.0.
    const Expect table[] = {
        {Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 10)},
        {Vec3(0, 10, 0), Vec3(0.5f, 1.0f, 10)},
        {Vec3(-10 * aspect, -10, 0), Vec3(0.0f, 0.0f, 10)},
        {Vec3(5 * aspect, 0, -5), Vec3(1.0f, 0.5f, 5)},
    };
    for (const auto& row : table) {
        Near(cam->WorldToViewportPoint(row.a), row.b);
        Near(cam->ViewportToWorldPoint(row.b), row.a);
    }
    Near(cam->WorldToScreenPoint(Vec3(0, 0, 0)), Vec3(640, 360, 10));
    Near(cam->ScreenToWorldPoint(Vec3(1280, 720, 10)), Vec3(10 * aspect, 10, 0));
    Ray r = cam->ScreenPointToRay(Vec3(640, 360, 0));
    Near(r.direction, Vec3(0, 0, 1));
    // The ray starts on the near plane, 0.3 in front of the camera, so z is -9.7 and not -10.
    Near(r.origin, Vec3(0, 0, -10 + 0.3f));
}

TEST_F(CameraTest, OrthographicRotatedAndTargetTexture) {
    Camera* cam = MakeCamera("top", Vec3(20, 50, 30), Vec3(90, 0, 0)); // looking straight down
    cam->setOrthographic(true);
    cam->setOrthographicSize(10);
    auto rt = std::make_shared<RenderTexture>(200, 100, 0);
    cam->setTargetTexture(rt);
    EXPECT_EQ(cam->pixelWidth(), 200);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    Near(cam->WorldToViewportPoint(Vec3(20, 3, 30)), Vec3(0.5f, 0.5f, 47));
    // Half the height is 10 and the aspect is 2, so the view reaches 20 in x and 10 in z. The
    // corner (1, 1) is therefore (20 + 20, 50 - 47, 30 + 10).
    Near(cam->ViewportToWorldPoint(Vec3(1, 1, 47)), Vec3(40, 3, 40));
    Ray r = cam->ViewportPointToRay(Vec3(0, 0, 0));
    Near(r.direction, Vec3(0, -1, 0));
    Near(r.origin, Vec3(0, 50 - 0.3f, 20));
    // The camera now covers pixels 100 to 200 of the target, so pixel 150 is its middle.
    cam->setRect(Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(cam->pixelWidth(), 100);
    Near(cam->ScreenToViewportPoint(Vec3(150, 50, 0)), Vec3(0.5f, 0.5f, 0));
}

TEST_F(CameraTest, MainCameraAndRenderPhase) {
    Camera* plain = MakeCamera("plain", Vec3::zero());
    Camera* tagged = MakeCamera("tagged", Vec3::zero());
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->sceneObject()->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    auto* probe = tagged->sceneObject()->AddComponent<PostRenderProbe>();
    Step();
    EXPECT_EQ(plain->renderCount(), 1);
    EXPECT_EQ(tagged->renderCount(), 1);
    EXPECT_EQ(probe->count, 1);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Step();
    EXPECT_EQ(tagged->renderCount(), 1);
    tagged->Render(); // on request, even when disabled
    EXPECT_EQ(tagged->renderCount(), 2);
    Engine::DestroyImmediate(plain->sceneObject());
    // The tagged camera still exists but is disabled, so the count covers enabled cameras only.
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}
