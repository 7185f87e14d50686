// The board camera's touch control, one table of gestures: the drag under the finger across
// zooms and turns, creeping and tapping fingers, flicks, pinches, twists, the spring-back,
// coincident fingers, a touch over the interface and one of two fingers lifting.
#include <cmath>
#include <functional>
#include <vector>

#include "camera_fixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using camtest::Near;

namespace {

// Plays scripted finger movements into a real camera rig and checks where the camera goes. Each
// table row gives a starting zoom and turn, a touch script and a check; the loop at the end builds
// a new rig for the row, records a snapshot after each played frame and hands the whole list to
// the check. Drags are judged by the ground staying under the finger, so the same check works at
// different zooms and turns. Rows share one engine, so the loop clears touches and scene between
// them.
struct Snapshot {
    Vec3 root;
    float zoom;
    float turn;
};

// Declared early because the check in Gesture takes the test by reference, while the class itself
// is defined after the struct.
class GestureTest;

struct Gesture {
    const char* what;
    float zoom;  // before the rig's first frame
    float turn;  // of the root, after it
    Vec2 anchor; // the ground under this point is taken before the gesture
    std::function<void(vtest::TouchScript&)> script;
    // After each frame the rig is snapshot; `ground` is what lay under `anchor` at the start.
    std::function<void(GestureTest&, Ostrel::HexCamera&, const std::vector<Snapshot>&, Vec3 ground)> check;
    // Runs before the rig is made; null when the row needs nothing else in the scene.
    std::function<void()> setup = nullptr;
};

// GroundUnder is protected in the fixture. The using declaration makes it public, since the checks
// are lambdas made outside the class's members.
class GestureTest : public camtest::CameraRigTest {
public:
    using camtest::CameraRigTest::GroundUnder;
};

// Two fingers `radius` from `centre`, on opposite sides, at `degrees` counter-clockwise.
vtest::TouchScript::Frame Twist(Vec2 centre, float radius, float degrees) {
    // The fingers are twice the radius apart, so radius 50 means a gap of 100 pixels. Their
    // midpoint stays at the centre whatever the angle.
    const float a = degrees * Maths::Deg2Rad;
    const Vec2 d(std::cos(a) * radius, std::sin(a) * radius);
    return {{1, centre + d}, {2, centre - d}};
}

// Over 10 frames this moves 6 pixels across and 12 up per frame, about 13.4 in all, well above the
// 4 pixels a frame that must not start a drag.
const Vec2 kFrom(640, 300);
const Vec2 kTo(700, 420);

Gesture DragCase(float zoom, float turn) {
    return {"drag under the finger",
            zoom,
            turn,
            kFrom,
            [](vtest::TouchScript& s) {
                s.Add({{1, kFrom}}).Drag(1, kFrom, kTo, 10);
            },
            [](GestureTest& t, Ostrel::HexCamera& hex, const std::vector<Snapshot>& frames, Vec3 ground) {
                // The script ends with the finger still down, so the drag is still on when the
                // check runs.
                EXPECT_TRUE(hex.IsDraging());
                EXPECT_GT((frames.back().root - frames.front().root).Magnitude(), 1.0f);
                // The ground point that lay under kFrom at the start must now be seen under kTo.
                Near(t.GroundUnder(hex, kTo), ground, 0.05f);
            }};
}

TEST_F(GestureTest, TouchGestures) {
    // Looks at each snapshot rather than just the last, so a rig that moved and came back would
    // fail too. The point is MakeRig's default focus.
    auto unmoved = [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>& frames, Vec3) {
        EXPECT_FALSE(hex.IsDraging());
        for (const Snapshot& s : frames) {
            Near(s.root, Vec3(100, 3, 100));
        }
    };
    std::vector<Gesture> table;
    // Three zooms by three turns give nine drag rows.
    for (float zoom : {0.0f, 0.65f, 1.0f}) {
        for (float turn : {0.0f, 45.0f, 200.0f}) {
            table.push_back(DragCase(zoom, turn));
        }
    }
    table.push_back({"a finger creeping 4 pixels a frame never drags", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // The finger covers 80 pixels in all, but 4 per frame. Adding up slow
                         // movement must therefore not turn it into a drag.
                         s.Add({{1, kFrom}}).Drag(1, kFrom, kFrom + Vec2(80, 0), 20).None(2);
                     },
                     unmoved});
    table.push_back({"a tap without movement", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         s.Hold({{1, kFrom}}, 3).None(3);
                     },
                     unmoved});
    table.push_back({"a flick glides on the same way and stops within a second", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // This is 30 pixels a frame. The 90 empty frames last 1.5 s, longer than
                         // the one second the glide may take.
                         s.Add({{1, kFrom}}).Drag(1, kFrom, kFrom + Vec2(0, 150), 5).None(90);
                     },
                     [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>& f, Vec3) {
                         const Vec3 drag = f[5].root - f[0].root;
                         const Vec3 glide = f.back().root - f[5].root;
                         // A dot product of unit vectors above 0.99 allows about 8 degrees between
                         // the two directions.
                         EXPECT_GT(Vec3::Dot(drag.Normalized(), glide.Normalized()), 0.99f);
                         EXPECT_GT(glide.Magnitude(), 1.0f);
                         EXPECT_FALSE(hex.inertiaActive);
                         // Time advances in whole frames, so the age may pass one second by up to
                         // one frame.
                         EXPECT_LE(hex.inertiaAge, 1.0f + 1.0f / 60.0f);
                         Near(f[f.size() - 2].root, f.back().root); // it has stopped
                     }});
    table.push_back({"a twist of 90 degrees over a second turns by about 54", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // The first of the 61 frames puts the fingers down; the other 60 turn
                         // them by 1.5 degrees each, 90 in all.
                         for (int i = 0; i <= 60; ++i) {
                             s.Add(Twist(Vec2(640, 360), 300, 1.5f * static_cast<float>(i)));
                         }
                     },
                     [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>& f, Vec3) {
                         // The camera takes 0.6 of the fingers' angle: 90 * 0.6 = 54. The gap
                         // stays at 600 pixels, so the zoom must not change.
                         EXPECT_NEAR(f.back().turn, 54.0f, 0.1f);
                         EXPECT_NEAR(hex.zoom, 0.65f, 1e-4f);
                         Near(f.back().root, Vec3(100, 3, 100), 1e-2f); // the midpoint held still
                     }});
    table.push_back({"a spread from 100 to 200 pixels adds 0.5", 0.3f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // The expected change fits 1 - old gap / new gap: 1 - 100 / 200 = 0.5, so
                         // 0.3 becomes 0.8.
                         s.Add(Twist(Vec2(640, 360), 50, 0)).Add(Twist(Vec2(640, 360), 100, 0));
                     },
                     [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>&, Vec3) {
                         EXPECT_NEAR(hex.zoom, 0.8f, 1e-5f);
                     }});
    table.push_back({"a pinch from 200 to 100 pixels takes 1 away, down to 0", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // By the same ratio, 1 - 200 / 100 = -1. From 0.65 that would give -0.35,
                         // and the zoom stops at 0, which is why the check can be exact.
                         s.Add(Twist(Vec2(640, 360), 100, 0)).Add(Twist(Vec2(640, 360), 50, 0));
                     },
                     [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>&, Vec3) {
                         EXPECT_EQ(hex.zoom, 0.0f);
                     }});
    table.push_back({"0.8 s after the fingers lift, zoom and turn spring back", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // Spreads the gap from 200 to 300 pixels while twisting by 20 degrees, so
                         // that both zoom and turn have something to undo.
                         s.Add(Twist(Vec2(640, 360), 100, 0)).Add(Twist(Vec2(640, 360), 150, 20)).None(100);
                     },
                     [](GestureTest&, Ostrel::HexCamera& hex, const std::vector<Snapshot>& f, Vec3) {
                         // f[k + 1] follows script frame k. Both fingers are listed once more as
                         // ended (frame 2); the first frame without them schedules the spring-back
                         // (frame 3), which starts 0.8 s later.
                         EXPECT_GT(f[2].zoom, 0.9f);
                         EXPECT_GT(f[2].turn, 0.5f);
                         // The delay is 48 frames at 60 a second. 42 frames after the spring-back
                         // was scheduled, 0.7 s have passed, so zoom and turn must still hold
                         // their values.
                         EXPECT_EQ(f[4 + 42].zoom, f[2].zoom);
                         EXPECT_EQ(f[4 + 42].turn, f[2].turn);
                         // About 50 of the empty frames are left once the delay is over, enough to
                         // finish both movements and clear both reset flags.
                         EXPECT_NEAR(f.back().zoom, 0.65f, 1e-5f);
                         EXPECT_NEAR(f.back().turn, 0.0f, 1e-3f);
                         EXPECT_NEAR(hex.oldZoom, 0.65f, 1e-6f);
                         EXPECT_FALSE(hex.resetZoom);
                         EXPECT_FALSE(hex.resetRotate);
                     }});
    table.push_back({"coincident fingers pan and keep the zoom", 0.65f, 0.0f, Vec2(600, 300),
                     [](vtest::TouchScript& s) {
                         // The gap is 0 throughout, so a ratio of gaps would be 0 / 0. That is why
                         // the check compares the zoom exactly and looks for NaN in the position.
                         s.Add({{1, Vec2(600, 300)}, {2, Vec2(600, 300)}})
                             .Move({{1, Vec2(600, 300)}, {2, Vec2(600, 300)}},
                                   {{1, Vec2(660, 360)}, {2, Vec2(660, 360)}}, 6);
                     },
                     [](GestureTest& t, Ostrel::HexCamera& hex, const std::vector<Snapshot>& f, Vec3 ground) {
                         EXPECT_EQ(hex.zoom, 0.65f);
                         EXPECT_FALSE(std::isnan(f.back().root.x));
                         EXPECT_GT((f.back().root - f.front().root).Magnitude(), 1.0f);
                         Near(t.GroundUnder(hex, Vec2(660, 360)), ground, 0.05f);
                     }});
    table.push_back({"a touch over the interface moves nothing", 0.65f, 0.0f, kFrom,
                     [](vtest::TouchScript& s) {
                         // The same movement as in the drag rows, so the panel from the setup is
                         // what makes the difference.
                         s.Add({{1, kFrom}}).Drag(1, kFrom, kTo, 10).None(3);
                     },
                     unmoved,
                     [] {
                         SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
                         SceneObject* canvas = SceneObject::Create("Canvas");
                         canvas->AddComponent<Canvas>();
                         canvas->AddComponent<GraphicRaycaster>();
                         SceneObject* o = SceneObject::Create("Panel");
                         o->transform()->SetParent(canvas->transform(), false);
                         RectTransform* rt = o->AddComponent<Image>()->rectTransform();
                         // Anchors at opposite corners with no size added stretch the panel over
                         // the whole canvas, so the finger lands on it wherever it goes.
                         rt->setAnchorMin(Vec2(0, 0));
                         rt->setAnchorMax(Vec2(1, 1));
                         rt->setSizeDelta(Vec2(0, 0));
                     }});
    table.push_back({"one of two fingers lifts: the other starts a drag where it is", 0.65f, 0.0f,
                     Vec2(500, 300),
                     [](vtest::TouchScript& s) {
                         // With both fingers down the midpoint is (650, 300), 150 pixels from the
                         // one that stays. The drag has to start anew from (500, 300).
                         s.Hold({{1, Vec2(500, 300)}, {2, Vec2(800, 300)}}, 3)
                             .Hold({{1, Vec2(500, 300)}}, 2)
                             .Drag(1, Vec2(500, 300), Vec2(560, 360), 6);
                     },
                     [](GestureTest& t, Ostrel::HexCamera& hex, const std::vector<Snapshot>& f, Vec3 ground) {
                         EXPECT_FALSE(hex.inPinch);
                         EXPECT_TRUE(hex.inTouch);
                         EXPECT_TRUE(hex.IsDraging());
                         // f[4] follows the first frame after the second finger's hold ends. A rig
                         // still measuring from the old midpoint would have jumped here.
                         Near(f[4].root, Vec3(100, 3, 100));
                         Near(t.GroundUnder(hex, Vec2(560, 360)), ground, 0.05f);
                     }});

    for (const Gesture& g : table) {
        SCOPED_TRACE(std::string(g.what) + " (zoom " + std::to_string(g.zoom) + ", turn " +
                     std::to_string(g.turn) + ")");
        if (g.setup) {
            g.setup();
        }
        camtest::Rig rig = MakeRig();
        // Set before Step, because the rig applies its zoom in its first frame.
        rig.hex->zoom = g.zoom;
        Step();
        // The stored angle and the root's rotation are set together; otherwise the rig's number
        // and what the camera sees would disagree.
        rig.hex->rotationAngle = g.turn;
        rig.root->transform()->setLocalRotation(Quat::Euler(0, g.turn, 0));
        // Taken after the turn and before the first touch, as it is the reference the drag checks
        // compare with.
        const Vec3 ground = GroundUnder(*rig.hex, g.anchor);
        vtest::TouchScript script;
        g.script(script);
        // Entry 0 is the state before the script, so the checks' indices run one ahead of the
        // script's frames.
        std::vector<Snapshot> frames{
            {rig.root->transform()->localPosition(), rig.hex->zoom, rig.hex->rotationAngle}};
        script.Play(engine(), 1.0f / 60.0f, [&](size_t) {
            frames.push_back({rig.root->transform()->localPosition(), rig.hex->zoom, rig.hex->rotationAngle});
        });
        // The check follows the rig's pointers, so it must run before the scene is unloaded.
        g.check(*this, *rig.hex, frames, ground);
        // Every case starts from a fresh scene.
        vtest::TouchScript::Inject({});
        vtest::TouchScript::Inject({});
        engine().UnloadScene();
        Step();
    }
}

} // namespace
