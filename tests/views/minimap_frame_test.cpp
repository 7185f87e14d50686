// The minimap's view frame (what the board camera sees, as a box in the minimap's viewport), its
// drawing into the minimap texture, the texture's release, and moving the rig by tap and drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/math/Mat4.h"
#include "engine/render/ImmediateDraw.h"
#include "minimap_fixture.h"
#include "support/TouchScript.h"

using namespace engine;
using minimaptest::MinimapTest;

namespace {

// The 200 × 100 map shown at 200 × 100: viewport x = world x / 200, y = world z / 100.
constexpr float kW = 200;
constexpr float kL = 100;

// Edges of an axis-aligned box in minimap viewport units, where 0 to 1 spans the whole minimap.
struct Box {
    float minX, maxX, minY, maxY;
};

class MinimapFrameTest : public MinimapTest {
protected:
    // The frame worked out from the rig camera's own geometry: each screen corner's ray through the
    // vertical field of view meets the ground at height 3, or stands for its minimap corner.
    Box Expected() const {
        // Everything is read in world space, so the rig's yaw and the pitch of its child camera
        // are both already in t.
        const Transform* t = rigCamera->transform();
        const float tanHalf = std::tan(rigCamera->fieldOfView() * 0.5f * Maths::Deg2Rad);
        const float aspect = static_cast<float>(kScreenW) / kScreenH;
        // Kept in the same order as sx and sy, so that screen corner i falls back to minimap
        // corner i.
        const Vec3 fallback[4] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)};
        const float sx[4] = {-1, 1, -1, 1};
        const float sy[4] = {-1, -1, 1, 1};
        Box b{1e9f, -1e9f, 1e9f, -1e9f};
        for (int i = 0; i < 4; ++i) {
            // The direction is not normalised: its part along forward() is 1, so tanHalf serves
            // directly as the offset at that depth. With a field of view of 40 that is about 0.364
            // up or down and, at 800 by 600, 0.485 to either side.
            const Vec3 dir = t->forward() + t->right() * (tanHalf * aspect * sx[i]) + t->up() * (tanHalf * sy[i]);
            Vec3 v = fallback[i];
            // A level or rising ray never comes down to the ground, and dividing by its dir.y
            // would give infinity or a point behind the camera.
            if (dir.y < 0) {
                // In the centred pose the camera stands at (100, 63, 10). An upper corner's dir.y
                // is about -0.63, so the ray is stretched by 60 / 0.63, about 95, and lands near z
                // 91.6 with x 53.8 or 146.2.
                const Vec3 p = t->position() + dir * ((3.0f - t->position().y) / dir.y);
                v = Vec3(p.x / kW, p.z / kL, 0);
            }
            b = {std::min(b.minX, v.x), std::max(b.maxX, v.x), std::min(b.minY, v.y), std::max(b.maxY, v.y)};
        }
        // Edges are clamped once the box is complete. With the focus on the map's lower-left
        // corner the left edge comes out near -0.23 and becomes 0.001.
        const auto c = [](float f) { return Maths::Clamp(f, 0.001f, 1.0f); };
        return {c(b.minX), c(b.maxX), c(b.minY), c(b.maxY)};
    }

    static void ExpectCorner(Vec3 got, float x, float y) {
        EXPECT_NEAR(got.x, x, 1e-3f);
        EXPECT_NEAR(got.y, y, 1e-3f);
        EXPECT_EQ(got.z, -1.0f);
    }
    void ExpectFrame(const Box& b) {
        MinimapControl* c = control();
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(c);
        ExpectCorner(c->topLeftPosition, b.minX, b.maxY);
        ExpectCorner(c->topRightPosition, b.maxX, b.maxY);
        ExpectCorner(c->bottomRightPosition, b.maxX, b.minY);
        ExpectCorner(c->bottomLeftPosition, b.minX, b.minY);
        // The outline runs clockwise from the top left and repeats its first corner to close. The
        // size is asserted because the lines below index up to 4.
        ASSERT_EQ(c->points.size(), 5u);
        EXPECT_EQ(c->points[0], c->topLeftPosition);
        EXPECT_EQ(c->points[1], c->topRightPosition);
        EXPECT_EQ(c->points[2], c->bottomRightPosition);
        EXPECT_EQ(c->points[3], c->bottomLeftPosition);
        EXPECT_EQ(c->points[4], c->topLeftPosition);
    }
};

} // namespace

TEST_F(MinimapFrameTest, FrameIsTheBoundingBoxOfWhatTheBoardCameraSees) {
    struct Row {
        const char* what;
        Vec3 focus;
        float yaw;
        float pitch; // of the rig's camera; 56.3 looks at the focus
    };
    // Half the field of view is 20 degrees. At pitch 10 the upper rays point 10 degrees above
    // level and take the minimap's upper corners, while the lower ones still reach the ground. At
    // pitch -30 even the lower rays rise by 10 degrees, so all four corners fall back.
    const Row rows[] = {
        {"over the centre", Vec3(100, 3, 50), 0, 56.309933f},
        {"turned 45 degrees", Vec3(100, 3, 50), 45, 56.309933f},
        {"turned 200 degrees", Vec3(70, 3, 40), 200, 56.309933f},
        {"at the lower-left corner: clamped to 0.001", Vec3(0, 3, 0), 0, 56.309933f},
        {"past the upper-right corner: clamped to 1", Vec3(230, 3, 120), 30, 56.309933f},
        {"upper corners above the horizon", Vec3(100, 3, 50), 0, 10.0f},
        {"every corner above the horizon: the whole minimap", Vec3(100, 3, 50), 0, -30.0f},
    };
    MakeScene(kW, kL, Vec2(200, 200), Vec3(100, 3, 50));
    // The 200 × 200 frame is cut to the map's 2:1 shape, which the viewport conversion in
    // Expected() relies on.
    ASSERT_EQ(minimapCamera->targetTexture()->width(), 200);
    ASSERT_EQ(minimapCamera->targetTexture()->height(), 100);
    Box centred{};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        rig->transform()->setPosition(r.focus);
        rig->transform()->setRotation(Quat::Euler(0, r.yaw, 0));
        rigCamera->transform()->setLocalRotation(Quat::Euler(r.pitch, 0, 0));
        // The control needs a frame to catch up with the new pose before its points can be
        // compared.
        Step();
        const Box want = Expected();
        ExpectFrame(want);
        // Three rows share this focus and yaw; the pitch picks out the one that looks at the
        // focus.
        if (r.yaw == 0 && r.focus == Vec3(100, 3, 50) && r.pitch > 50) {
            centred = want;
            EXPECT_LT(want.minX, 0.5f);
            EXPECT_GT(want.maxX, 0.5f);
            EXPECT_LT(want.minY, 0.5f);
            EXPECT_GT(want.maxY, 0.5f);
            // The edges are about 0.269 and 0.731. The same does not hold for y, where perspective
            // puts them near 0.246 and 0.916.
            EXPECT_NEAR(want.minX + want.maxX, 1.0f, 1e-4f) << "symmetric about the centre";
        }
    }
    // The turned footprint's box is wider and taller than the straight one's.
    rig->transform()->setPosition(Vec3(100, 3, 50));
    rig->transform()->setRotation(Quat::Euler(0, 45, 0));
    rigCamera->transform()->setLocalRotation(Quat::Euler(56.309933f, 0, 0));
    Step();
    const Box turned = Expected();
    // The width grows from about 0.46 to 0.50, and the height from about 0.67 to 0.88 even with
    // the top edge clamped.
    EXPECT_GT(turned.maxX - turned.minX, centred.maxX - centred.minX);
    EXPECT_GT(turned.maxY - turned.minY, centred.maxY - centred.minY);
    // Nothing runs outside the minimap.
    for (const Vec3& p : control()->points) {
        // These are the points of the turned pose, whose far corner lands near z 112, so the upper
        // limit is really reached.
        EXPECT_GE(p.x, 0.001f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_GE(p.y, 0.001f);
        EXPECT_LE(p.y, 1.0f);
    }
}

TEST_F(MinimapFrameTest, FourWhiteLinesAreDrawnIntoTheMinimapTexture) {
    MakeScene(kW, kL, Vec2(200, 200), Vec3(100, 3, 50));
    // Both records are emptied after the set-up frames, so the counts below belong to a single
    // frame.
    device.ClearLog();
    device.batches.clear();
    Step();
    const auto& log = device.log();
    const auto begin = std::find_if(log.begin(), log.end(), [](const std::string& l) {
        // Matching at position 0 only is a starts-with test; the rest of the line is left open.
        return l.rfind("camera MinimapCamera target=Minimap ", 0) == 0;
    });
    ASSERT_NE(begin, log.end()) << testing::PrintToString(log);
    const auto end = std::find(begin, log.end(), "end camera");
    ASSERT_NE(end, log.end());
    const std::string line = "immediate lines vertices=8 material=MinimapFrame pass=0";
    EXPECT_EQ(std::count(begin, end, line), 1);
    // Together with the count inside the camera's own section, this shows that no other camera
    // drew the lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << "drawn for the minimap camera only";

    ASSERT_EQ(device.batches.size(), 1u);
    const ImmediateBatch& b = device.batches[0];
    EXPECT_EQ(b.mode, ImmediateMode::Lines);
    ASSERT_EQ(b.vertices.size(), 8u);
    const MinimapControl* c = control();
    const Vec3 path[5] = {c->topLeftPosition, c->topRightPosition, c->bottomRightPosition,
                          c->bottomLeftPosition, c->topLeftPosition};
    // A line list takes two vertices per segment, so inner corners appear twice. Segment 3 uses
    // vertices 6 and 7 and runs from the bottom left back to the top left.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.vertices[2 * i].position, path[i]) << "segment " << i;
        EXPECT_EQ(b.vertices[2 * i + 1].position, path[i + 1]) << "segment " << i;
    }
    for (const ImmediateVertex& v : b.vertices) {
        EXPECT_EQ(v.color, Color::white());
    }
    EXPECT_EQ(c->lineMaterial->color(), Color::white());
    // Over the unit square.
    const Mat4 ortho = Mat4::Ortho(0, 1, 0, 1, -1, 100);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(b.projection.m[i], ortho.m[i]);
    }
}

TEST_F(MinimapFrameTest, NothingIsDrawnBeforeTheSetUp) {
    MakeMap(kW, kL);
    MakeRig(Vec3(100, 3, 50));
    // The control is added by hand and there is no panel, hence no MinimapDrag to wire it up. It
    // must get through its frames with nothing assigned.
    minimapCamera->sceneObject()->AddComponent<MinimapControl>();
    Steps(2);
    EXPECT_TRUE(device.batches.empty());
    EXPECT_TRUE(control()->points.empty());
}

TEST_F(MinimapFrameTest, DestroyingTheControlReleasesTheTexture) {
    MakeScene(kW, kL, Vec2(200, 200), Vec3(100, 3, 50));
    // Taken before the destroy, since the camera no longer has a target afterwards.
    auto rt = minimapCamera->targetTexture();
    ASSERT_TRUE(rt);
    ASSERT_TRUE(rt->IsCreated());
    device.ClearLog();
    Engine::Destroy(control());
    Step();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_FALSE(minimapCamera->targetTexture());
    EXPECT_EQ(device.Lines("rendertexture release Minimap").size(), 1u);
    device.ClearLog();
    // The frame that removed the control may still have drawn, so only the next one is judged.
    device.batches.clear();
    Step();
    EXPECT_TRUE(device.batches.empty()) << "no frame once the control is gone";
}

TEST_F(MinimapFrameTest, ATapOrADragMovesTheRigAtOnceWithinItsBounds) {
    // The rig starts at height 7 and turned by 30 degrees, so the checks can tell that a move goes
    // through ClampPosition, which returns height 3, and leaves the rotation alone.
    MakeScene(kW, kL, Vec2(200, 200), Vec3(30, 7, 20), 30);
    const Quat turn = rig->transform()->rotation();
    const auto at = [&](float x, float z) {
        const Vec3 p = rig->transform()->position();
        // One unit of the raw image covers one world unit here, so the tolerance is a little over
        // half a unit of the image.
        EXPECT_NEAR(p.x, x, 0.6f);
        EXPECT_EQ(p.y, 3.0f);
        EXPECT_NEAR(p.z, z, 0.6f);
    };
    // A tap on the minimap's centre: the map's centre.
    Pointer(OverMinimap(0.5f, 0.5f), true);
    // Checked while the button is still down: the press itself moves the rig, and the release must
    // not move it again.
    at(100, 50);
    Pointer(OverMinimap(0.5f, 0.5f), false);
    at(100, 50);
    EXPECT_EQ(rig->transform()->rotation(), turn) << "the turn is left as it is";

    // A drag follows the pointer frame by frame.
    Pointer(OverMinimap(0.2f, 0.3f), true);
    // 0.2 of 200 is 40 and 0.3 of 100 is 30.
    at(40, 30);
    Pointer(OverMinimap(0.4f, 0.3f), true);
    at(80, 30);
    Pointer(OverMinimap(0.7f, 0.8f), true);
    at(140, 80);
    Pointer(OverMinimap(0.7f, 0.8f), false);

    // Bounds hold.
    rig->lb = Vec3(20, 0, 10);
    rig->rt = Vec3(150, 0, 40);
    // Unclamped this would be (190, 95), and the press at 0.01 below would be (2, 1).
    Pointer(OverMinimap(0.95f, 0.95f), true);
    at(150, 40);
    Pointer(OverMinimap(0.95f, 0.95f), false);
    Pointer(OverMinimap(0.01f, 0.01f), true);
    at(20, 10);
    Pointer(OverMinimap(0.01f, 0.01f), false);

    // Outside the minimap nothing is pressed.
    Pointer(Vec2(700, 500), true);
    Pointer(Vec2(700, 500), false);
    at(20, 10);
}

TEST_F(MinimapFrameTest, AFingerDraggedOverTheMinimapCarriesTheRig) {
    MakeScene(kW, kL, Vec2(200, 200), Vec3(30, 3, 20));
    vtest::TouchScript s;
    s.Add({{1, OverMinimap(0.2f, 0.3f)}}).Drag(1, OverMinimap(0.2f, 0.3f), OverMinimap(0.7f, 0.6f), 10).None(2);
    std::vector<float> xs;
    s.Play(engine(), 1.0f / 60.0f, [&](size_t) { xs.push_back(rig->transform()->position().x); });
    // One frame for the first touch, ten for the drag and two with no finger.
    ASSERT_EQ(xs.size(), 13u);
    EXPECT_NEAR(xs[0], 40.0f, 0.6f) << "the finger's first frame presses";
    for (size_t i = 3; i <= 10; ++i) {
        // The finger covers a tenth of the way per frame, so x is 70 at frame 3 and 140 at frame
        // 10. Frames 1 and 2 are not checked.
        EXPECT_NEAR(xs[i], 40.0f + 100.0f * static_cast<float>(i) / 10.0f, 0.6f) << "frame " << i;
    }
    // Read after the two empty frames: lifting the finger leaves the rig in place.
    EXPECT_NEAR(rig->transform()->position().x, 140.0f, 0.6f);
    EXPECT_NEAR(rig->transform()->position().z, 60.0f, 0.6f);
}
