// Line renderers: the camera-facing strip, widths and colours along the line, local space, loops,
// bounds, and drawing through the device like a mesh.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "render/RenderTestSupport.h"
#include "support/TestSupport.h"

using namespace engine;
using rtest::Near;

namespace {
// Checks line geometry in two ways. Most tests ask the line for its mesh directly through
// MeshForCamera and compare vertices with positions worked out by hand; the last one installs a
// recording device and reads draws and upload counts after whole frames. Both rely on the shared
// fixture: a camera at z = -10 and one line object whose material is named, because the device log
// prints that name. Neither pointer owns its component.
class LineRendererTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        Screen::SetResolution(320, 200);
        SceneObject* camObj = SceneObject::Create("Cam");
        camObj->transform()->setPosition(Vec3(0, 0, -10));
        cam = camObj->AddComponent<Camera>();
        line = SceneObject::Create("Path")->AddComponent<LineRenderer>();
        auto m = std::make_shared<Material>(Shader::Find("Lines/Colored Blended"));
        m->setName("path");
        line->setSharedMaterial(m);
    }
    void TearDown() override {
        // The recording device is a local of the test body and is already destroyed here, so the
        // current-device pointer is cleared before the base teardown runs.
        RenderDevice::SetCurrent(nullptr);
        vtest::EngineTest::TearDown();
    }
    Camera* cam = nullptr;
    LineRenderer* line = nullptr;
};

} // namespace

TEST_F(LineRendererTest, StripFacesTheCameraWithWidthAndColourAlongItsLength) {
    // Three points along x: the second segment is three times as long as the first.
    line->SetPositions({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(4, 0, 0)});
    // Width follows distance along the line, not point index. Point 1 lies 1 unit into a length of
    // 4, so its width is 2 + (6 - 2) * 0.25 = 3; by index it would be 4.
    line->SetWidth(2.0f, 6.0f);
    line->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
    RendererMesh m = line->MeshForCamera(*cam);
    ASSERT_TRUE(m.mesh);
    const auto& v = m.mesh->vertices();
    // Each point gives a pair of vertices, 2i and 2i + 1, one on either edge of the strip.
    ASSERT_EQ(v.size(), 6u);
    // Seen from -z, the strip spreads along y: half the width either side.
    Near(v[0], Vec3(0, -1, 0));
    Near(v[1], Vec3(0, 1, 0));
    Near(v[2], Vec3(1, -1.5f, 0)); // a quarter of the length: width 3
    Near(v[5], Vec3(4, 3, 0));
    const std::vector<Color> colors = m.mesh->colors();
    // Colours blend by the same fraction as the width: red falls from 1 to 0.75 and blue rises
    // from 0 to 0.25.
    EXPECT_FLOAT_EQ(colors[2].r, 0.75f);
    EXPECT_FLOAT_EQ(colors[2].b, 0.25f);
    // Two segments, two triangles per segment, three indices per triangle.
    EXPECT_EQ(m.mesh->triangles().size(), 12u);
    EXPECT_NEAR(m.mesh->uv(0)[5].x, 1.0f, 1e-6f);

    // Viewed from above, the same line spreads along z instead.
    cam->transform()->setPosition(Vec3(2, 10, 0));
    // A pitch of 90 degrees turns the camera to look straight down, so the strip has to be built
    // again for the new view.
    cam->transform()->setEulerAngles(Vec3(90, 0, 0));
    m = line->MeshForCamera(*cam);
    EXPECT_NEAR(m.mesh->vertices()[0].y, 0.0f, 1e-4f);
    // The absolute value leaves open which edge comes first; half of the start width 2 is 1.
    EXPECT_NEAR(std::fabs(m.mesh->vertices()[0].z), 1.0f, 1e-4f);
}

TEST_F(LineRendererTest, LocalSpaceLoopsAndBounds) {
    line->transform()->setPosition(Vec3(10, 0, 0));
    line->setUseWorldSpace(false);
    line->SetPositions({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 2, 0)});
    line->SetWidth(1.0f, 1.0f);
    // The points span 10 to 12 in x and 0 to 2 in y once the transform is applied; half the width,
    // 0.5, is then added on each axis, z included.
    Near(line->bounds().min(), Vec3(9.5f, -0.5f, -0.5f));
    Near(line->bounds().max(), Vec3(12.5f, 2.5f, 0.5f));
    EXPECT_EQ(line->MeshForCamera(*cam).mesh->vertexCount(), 6);
    line->setLoop(true);
    RendererMesh m = line->MeshForCamera(*cam);
    ASSERT_EQ(m.mesh->vertexCount(), 8) << "the loop returns to the first point";
    // The midpoint of a vertex pair is the point itself, so this holds whichever way the edge
    // leans at the corner. The vertices are in world space although the points were given in local
    // space.
    Near((m.mesh->vertices()[6] + m.mesh->vertices()[7]) * 0.5f, Vec3(10, 0, 0));

    line->setPositionCount(1);
    EXPECT_FALSE(line->MeshForCamera(*cam).mesh) << "one point draws nothing";
}

TEST_F(LineRendererTest, PositionsAreCheckedByIndex) {
    line->setPositionCount(3);
    line->SetPosition(2, Vec3(1, 2, 3));
    Near(line->GetPosition(2), Vec3(1, 2, 3));
    // Point 1 was not written in this test, so writing point 2 has to leave it alone.
    Near(line->GetPosition(1), Vec3(0, 0, 1));
    // The two indices just outside the valid range 0 to 2.
    for (int bad : {-1, 3}) {
        try {
            line->SetPosition(bad, Vec3());
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "LineRenderer.SetPosition: index " + std::to_string(bad) +
                                                 " is out of range (positionCount 3)");
        }
        EXPECT_THROW(line->GetPosition(bad), std::out_of_range);
    }
    vtest::LogCapture log;
    // A negative count is refused with a logged error instead of an exception, and the three
    // points stay.
    line->setPositionCount(-2);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "positionCount"));
}

TEST_F(LineRendererTest, DrawnLikeAMeshAndUploadedOnlyWhenItChanged) {
    RecordingDevice device;
    RenderDevice::SetCurrent(&device);
    line->SetPositions({Vec3(-1, 0, 0), Vec3(1, 0, 0)});
    Step();
    EXPECT_EQ(device.Lines("draw "),
              std::vector<std::string>{"draw Path submesh=0 material=path texture=none"});
    EXPECT_EQ(device.counters().meshUploads, 1);
    Step();
    // The counters cover one frame, so an unchanged line under a camera that stands still reads 0
    // here, not 1.
    EXPECT_EQ(device.counters().meshUploads, 0);
    line->SetPosition(1, Vec3(2, 0, 0));
    Step();
    EXPECT_EQ(device.counters().meshUploads, 1);
    line->setEnabled(false);
    // The log keeps the draws of earlier frames, so it is emptied before looking for an absence.
    device.ClearLog();
    Step();
    EXPECT_TRUE(device.Lines("draw ").empty());
}
