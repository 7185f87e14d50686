// Render textures as mirrors of what a device drew: read back once on the first CPU read after a
// draw, CPU writes handed to the device before it next uses the texture, and camera captures that
// hold the picture when Camera::Render returns.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {
// Keeps its own picture per render texture: a view clears it, every draw fills it with one colour.
class PaintingDevice : public RecordingDevice {
public:
    // The sync comes before the clear, so pixels written by the CPU are in the picture first and
    // survive a view that doesn't clear colour. A null target means the screen, for which no
    // picture is kept. The const_cast is there because painting has to mark the texture as drawn.
    void BeginView(const ViewSetup& view) override {
        RecordingDevice::BeginView(view);
        target_ = const_cast<RenderTexture*>(view.target);
        if (target_) {
            Sync(*target_);
            if (view.clear & kClearColor) {
                Paint(view.clearColor);
            }
        }
    }
    // The fill ignores the mesh's shape, so the colour of the last draw in a view is what the
    // whole picture shows.
    void DrawMesh(const MeshDraw& d) override {
        RecordingDevice::DrawMesh(d);
        Paint(paint);
    }
    void ReadBack(const RenderTexture& t, std::vector<Color32>& pixels) override {
        ++readBacks;
        pixels = pictures[&t];
    }
    // Both maps are keyed by address. Without the erase, a later texture at the same address could
    // inherit the old picture and a matching version, and its first upload would be skipped.
    void ReleaseRenderTexture(const RenderTexture& t) override {
        RecordingDevice::ReleaseRenderTexture(t);
        pictures.erase(&t);
        versions.erase(&t);
    }

    Color32 paint{0, 255, 0, 255};
    int readBacks = 0;
    int uploads = 0;
    std::map<const RenderTexture*, std::vector<Color32>> pictures;
    // The CPU version each texture had when its pixels were last uploaded.
    std::map<const RenderTexture*, uint64_t> versions;

private:
    // A CPU write since the device last held the pixels is uploaded first.
    void Sync(const RenderTexture& t) {
        auto it = versions.find(&t);
        // A texture is uploaded when it has not been seen before or when its CPU version has moved
        // on since the last upload.
        if (it == versions.end() || it->second != t.cpuVersion()) {
            pictures[&t] = static_cast<const RenderTexture&>(t).pixels();
            versions[&t] = t.cpuVersion();
            ++uploads;
        }
    }
    void Paint(Color32 c) {
        if (!target_) {
            return;
        }
        auto& pic = pictures[target_];
        pic.assign(static_cast<size_t>(target_->width() * target_->height()), c);
        // Tells the texture that its CPU copy is behind, so the next CPU read calls ReadBack. A
        // clear followed by a draw marks it twice but still costs one read-back.
        target_->MarkDrawn();
    }
    RenderTexture* target_ = nullptr;
};

class MirrorTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(64, 64);
        // Four by two gives eight pixels, and the unequal sides would expose swapped x and y.
        rt = std::make_shared<RenderTexture>(4, 2, 0);
        rt->setName("capture");
        SceneObject* camObj = SceneObject::Create("Capture");
        camObj->transform()->setPosition(Vec3(0, 0, -10));
        cam = camObj->AddComponent<Camera>();
        cam->setTargetTexture(rt);
        cam->setClearFlags(CameraClearFlags::SolidColor);
        // Blue differs from the device's green paint, so a test can tell a cleared picture from a
        // drawn one.
        cam->setBackgroundColor(Color(0, 0, 1, 1));
        // Disabled so that the camera renders when a test calls Render, not as part of a frame.
        cam->setEnabled(false);
    }
    void TearDown() override {
        // The device is a local of the test body and no longer exists at this point.
        RenderDevice::SetCurrent(nullptr);
        vtest::EngineTest::TearDown();
    }
    // One triangle at the origin, ten units in front of the camera, is enough to be in view and
    // cause a draw; PaintingDevice fills the target whatever the shape.
    void AddQuad() {
        auto mesh = std::make_shared<Mesh>("quad");
        mesh->SetVertices({Vec3(-1, -1, 0), Vec3(-1, 1, 0), Vec3(1, 1, 0)});
        mesh->SetTriangles({0, 1, 2});
        SceneObject* o = SceneObject::Create("Quad");
        o->AddComponent<MeshFilter>()->setSharedMesh(mesh);
        o->AddComponent<MeshRenderer>()->setSharedMaterial(
            std::make_shared<Material>(Shader::Find("vkta/Unlit")));
    }
    std::shared_ptr<RenderTexture> rt;
    Camera* cam = nullptr;
};
} // namespace

TEST_F(MirrorTest, CaptureHoldsThePictureWhenRenderReturnsReadBackOnce) {
    PaintingDevice device;
    RenderDevice::SetCurrent(&device);
    AddQuad();
    // The clear paints blue and the quad's draw then paints green, so green in both corners shows
    // that the draw came last.
    cam->Render();
    const RenderTexture& view = *rt;
    EXPECT_EQ(view.GetPixel(0, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(view.GetPixel(3, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(view.pixels().size(), 8u);
    EXPECT_EQ(device.readBacks, 1) << "one read-back per draw, however many CPU reads";

    // A Texture2D copy of the target reads through the mirror too.
    device.paint = Color32(255, 0, 0, 255);
    cam->Render();
    Texture2D copy(4, 2, TextureFormat::RGBA32, false);
    copy.ReadPixels(Rect(0, 0, 4, 2), 0, 0, rt.get());
    EXPECT_EQ(Color32(copy.GetPixel(2, 1)), Color32(255, 0, 0, 255));
    // The second render made the CPU copy stale again, which costs one more read-back.
    EXPECT_EQ(device.readBacks, 2);
}

TEST_F(MirrorTest, CpuWritesReachTheDeviceBeforeItsNextUse) {
    PaintingDevice device;
    RenderDevice::SetCurrent(&device);
    cam->setClearFlags(CameraClearFlags::Nothing); // nothing drawn over what the CPU wrote
    rt->Create();
    rt->SetPixel(1, 1, Color32(9, 8, 7, 6));
    // Counting from here keeps the check independent of uploads made earlier.
    const int before = device.uploads;
    cam->Render();
    EXPECT_EQ(device.uploads, before + 1);
    // Pixels are stored row by row: x + width * y = 1 + 4 * 1 = 5.
    EXPECT_EQ(device.pictures[rt.get()][1 + 4 * 1], Color32(9, 8, 7, 6));
    cam->Render();
    EXPECT_EQ(device.uploads, before + 1) << "unchanged pixels are not sent again";
}

TEST_F(MirrorTest, WithoutADeviceTheCpuPixelsStayThePicture) {
    AddQuad();
    rt->Fill(Color32(1, 2, 3, 4));
    cam->Render();
    // With no device, neither the blue clear nor the quad touches the pixels, yet the render is
    // still counted.
    EXPECT_EQ(rt->GetPixel(2, 0), Color32(1, 2, 3, 4));
    EXPECT_EQ(cam->renderCount(), 1);
}
