// The upscaling of the board: texture sizes, the camera that shows and picks, the quad it draws,
// what destroying it gives back, and the same ground picked through either camera.
#include <vector>

#include "camera_fixture.h"
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/core/Engine.h"
#include "views/UpscalingCamera.h"

using namespace engine;
using camtest::Near;

namespace {

// Keeps the immediate batches it is handed.
class QuadDevice : public RecordingDevice {
public:
    // Stores a copy and then passes the batch on, so that the base device still writes its log
    // line, which the frame test reads.
    void DrawImmediate(const ImmediateBatch& b) override {
        batches.push_back(b);
        RecordingDevice::DrawImmediate(b);
    }
    std::vector<ImmediateBatch> batches;
};

class UpscalingTest : public camtest::CameraRigTest {
protected:
    void SetUp() override {
        camtest::CameraRigTest::SetUp();
        // Comes after the base SetUp, so this device is the current one when a test starts,
        // whichever one was current before.
        RenderDevice::SetCurrent(&quads);
    }
    QuadDevice quads;
};

TEST_F(UpscalingTest, TextureSizeFollowsTheScreenHeight) {
    struct SizeCase {
        int w, h;
        bool upscaled;
        int width;
    };
    // Above 720 lines the height becomes 720 and the width w * 720 / h, rounded: 2400 x 1080 gives
    // 1600, and 1000 x 721 gives 998.6, so 999. At 720 lines or fewer there is no texture, and the
    // width of 0 in those rows is not checked.
    const SizeCase cases[] = {
        {2400, 1080, true, 1600}, {2561, 1440, true, 1280}, // 1280.5: the half goes to the even neighbour
        {2563, 1440, true, 1282},                           // 1281.5
        {1920, 1080, true, 1280}, {1000, 721, true, 999},   {1280, 720, false, 0}, {800, 480, false, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Set before the rig is made, since the texture takes its size from the screen when the
        // upscaling starts.
        Screen::SetResolution(c.w, c.h);
        camtest::Rig r = MakeRig();
        auto* up = r.eye->GetComponent<Ostrel::Upscaling>();
        ASSERT_TRUE(up);
        EXPECT_EQ(r.hex->GetCamera(), nullptr); // not started yet
        Step();
        ASSERT_TRUE(up->newCamera);
        EXPECT_EQ(r.hex->GetCamera(), up->newCamera.get());
        // Without upscaling the rig's own camera takes the role of newCamera, so GetCamera still
        // has a camera to return after the first frame.
        if (!c.upscaled) {
            EXPECT_EQ(up->newCamera.get(), r.camera);
            EXPECT_FALSE(up->rt);
            EXPECT_EQ(r.camera->targetTexture(), nullptr);
            EXPECT_EQ(Camera::main(), r.camera);
        } else {
            ASSERT_TRUE(up->rt);
            EXPECT_EQ(up->newWidth, c.width);
            EXPECT_EQ(up->newHeight, 720);
            EXPECT_EQ(up->rt->width(), c.width);
            EXPECT_EQ(up->rt->height(), 720);
            EXPECT_EQ(up->rt->depth(), 24);
            EXPECT_EQ(up->rt->filterMode(), FilterMode::Trilinear);
            EXPECT_TRUE(up->rt->IsCreated());
            EXPECT_EQ(r.camera->targetTexture(), up->rt);
        }
        // Removes the whole rig and gives pending destruction a frame, so the next size does not
        // meet cameras left over from this one.
        Engine::DestroyImmediate(r.root);
        Step();
    }
}

TEST_F(UpscalingTest, TheNewCameraShowsTheBoardAndIsTheMainCamera) {
    Screen::SetResolution(2400, 1080);
    camtest::Rig r = MakeRig();
    r.camera->setBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
    Step();
    auto* up = r.eye->GetComponent<Ostrel::Upscaling>();
    Camera* shown = up->newCamera.get();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, r.camera);
    EXPECT_EQ(up->downSampleCamera.get(), r.camera);
    EXPECT_EQ(Camera::main(), shown);
    // The main camera tag moves from the eye to the new object, which is why Camera::main() now
    // finds the camera that shows the picture.
    EXPECT_EQ(r.eye->tag(), "Untagged");
    SceneObject* o = shown->sceneObject();
    EXPECT_EQ(o->name(), "UpscalingCamera");
    EXPECT_EQ(o->tag(), "MainCamera");
    // Sharing the stick as parent makes the new camera follow every move, turn and zoom of the rig
    // just as the eye does.
    EXPECT_EQ(o->transform()->parent(), r.stick);
    EXPECT_EQ(shown->depth(), -1.0f);
    EXPECT_EQ(shown->clearFlags(), r.camera->clearFlags());
    // An empty mask means that this camera draws no scene objects; its picture is the quad alone,
    // and the board is not rendered a second time at full size.
    EXPECT_EQ(shown->cullingMask(), 0);
    EXPECT_FALSE(shown->useOcclusionCulling());
    EXPECT_FALSE(shown->allowHDR());
    EXPECT_FALSE(shown->allowMSAA());
    EXPECT_FALSE(shown->allowDynamicResolution());
    auto* draw = o->GetComponent<Ostrel::UpscalingCamera>();
    ASSERT_TRUE(draw);
    // The upscaling and the drawing component refer to each other, one for its material and the
    // other for its lifetime.
    EXPECT_EQ(draw->sourceCamera.get(), up);
    EXPECT_EQ(up->drawCamera.get(), draw);
    ASSERT_TRUE(up->material);
    EXPECT_EQ(up->material->shaderName(), "Hidden/Invert");
    // The quad samples the very texture the rig's camera renders into, so no copy is needed
    // between the two passes.
    EXPECT_EQ(up->material->mainTexture(), up->rt);
    // It rendered the source once when it started, then the frame rendered it again.
    EXPECT_EQ(r.camera->renderCount(), 2);
}

TEST_F(UpscalingTest, EachFrameTheBoardGoesToTheTextureAndOneQuadStretchesIt) {
    Screen::SetResolution(2400, 1080);
    camtest::Rig r = StartedRig();
    auto* up = r.eye->GetComponent<Ostrel::Upscaling>();
    // The log and batches from the start are cleared, so that what follows belongs to exactly one
    // frame.
    quads.ClearLog();
    quads.batches.clear();
    Step();
    std::vector<std::string> seen;
    // Keeps the lines that open or close a camera or draw a batch, and cuts each before its colour
    // so that the background does not matter here.
    for (const std::string& l : quads.log()) {
        if (l.rfind("camera ", 0) == 0 || l.rfind("immediate ", 0) == 0 || l == "end camera") {
            seen.push_back(l.substr(0, l.find(" color=")));
        }
    }
    const std::string rtName = up->rt->name();
    // The order is part of the check: the board has to be finished in the texture before the quad
    // reads it, or the screen would show an earlier picture.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "camera Camera target=" + rtName + " size=1600x720 clear=SolidColor",
                        "end camera",
                        "camera UpscalingCamera target=screen size=2400x1080 clear=SolidColor",
                        "immediate quads vertices=4 material=" + up->material->name() + " pass=0",
                        "end camera",
                    }));
    ASSERT_EQ(quads.batches.size(), 1u);
    const ImmediateBatch& b = quads.batches[0];
    EXPECT_EQ(b.material, up->material.get());
    // Each corner's texture coordinate equals its position, so the picture is neither flipped nor
    // cropped, and white vertices leave it untinted.
    const Vec2 corners[] = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
    ASSERT_EQ(b.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.vertices[i].position, Vec3(corners[i].x, corners[i].y, 0));
        EXPECT_EQ(b.vertices[i].uv, corners[i]);
        EXPECT_EQ(b.vertices[i].color, Color::white());
    }
    // The unit square fills the view: (0, 0) to the lower-left corner, (1, 1) to the upper-right.
    const Mat4 pv = b.projection * b.view * b.model;
    // The expected z is the computed one, so just x and y are really compared; the depth of the
    // quad is left open.
    Near(pv.MultiplyPoint(Vec3(0, 0, 0)), Vec3(-1, -1, pv.MultiplyPoint(Vec3(0, 0, 0)).z));
    Near(pv.MultiplyPoint(Vec3(1, 1, 0)), Vec3(1, 1, pv.MultiplyPoint(Vec3(1, 1, 0)).z));
}

TEST_F(UpscalingTest, DestroyReleasesTheTextureAndRestoresTheScreen) {
    Screen::SetResolution(2400, 1080);
    camtest::Rig r = StartedRig();
    auto* up = r.eye->GetComponent<Ostrel::Upscaling>();
    // A shared pointer keeps the texture object readable after the upscaling lets go of it, while
    // the Ref below does not keep the camera object alive and turns false once it is gone.
    const std::shared_ptr<RenderTexture> rt = up->rt;
    Ref<SceneObject> shown(up->newCamera->sceneObject());
    quads.ClearLog();
    // This is the deferred form of destruction, so the results are checked only after a frame has
    // been stepped.
    Engine::Destroy(up);
    Step();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(r.camera->targetTexture(), nullptr);
    Step();
    EXPECT_FALSE(shown);
    // The rig's camera now draws to the screen, and the rig picks through it.
    EXPECT_EQ(r.hex->GetCamera(), r.camera);
    quads.ClearLog();
    Step();
    // Both counts are needed: a single camera rendered in the frame, and that one drew to the
    // screen.
    EXPECT_EQ(quads.Lines("camera ").size(), 1u);
    EXPECT_EQ(quads.Lines("camera Camera target=screen").size(), 1u);
}

TEST_F(UpscalingTest, BothCamerasSeeTheSameGroundUnderAScreenPoint) {
    Screen::SetResolution(2400, 1080);
    camtest::Rig r = MakeRig();
    // A template camera of its own: a narrower view, moved and tilted on the stick.
    r.camera->setFieldOfView(40.0f);
    // The lens and the local pose are changed before the first step, so the new camera has to take
    // them over when it starts. If it missed one of them, the two rays below would meet different
    // ground.
    r.eye->transform()->setLocalPosition(Vec3(1.5f, 2.0f, -3.0f));
    r.eye->transform()->setLocalRotation(Quat::Euler(5.0f, -3.0f, 0.0f));
    Step();
    auto* up = r.eye->GetComponent<Ostrel::Upscaling>();
    Camera* shown = up->newCamera.get();
    ASSERT_TRUE(shown && shown != r.camera);
    const Plane floor(Vec3::up(), Vec3(0, 3, 0));
    // The points are the centre, two near opposite corners and one in between, since a wrong field
    // of view or aspect would agree at the centre and show towards the edges. Scaled to the
    // texture, (1200, 540) becomes (800, 360).
    for (const Vec2 s : {Vec2(1200, 540), Vec2(10, 20), Vec2(2390, 1070), Vec2(1800, 300)}) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
        // The same point of the picture in the texture the board was drawn into.
        const Vec2 inTexture(s.x * 1600.0f / 2400.0f, s.y * 720.0f / 1080.0f);
        // A zero root makes the offset the ground point itself, so the two results can be compared
        // directly.
        const Vec3 viaShown = Ostrel::RigMotion::GroundOffset(*shown, floor, Vec3(s.x, s.y, 0), Vec3());
        const Vec3 viaBoard =
            Ostrel::RigMotion::GroundOffset(*r.camera, floor, Vec3(inTexture.x, inTexture.y, 0), Vec3());
        Near(viaShown, viaBoard, 1e-2f);
        // And the ground point shows where the finger is.
        const Vec3 back = shown->WorldToScreenPoint(viaShown);
        EXPECT_NEAR(back.x, s.x, 0.2f);
        EXPECT_NEAR(back.y, s.y, 0.2f);
    }
}

} // namespace
