// The curved line with its end piece: the counts the sizes give, where the
// end piece runs, every skip case keeping the previous points, and the spacings that would loop.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "hexmap/LineSmoother.h"
#include "views/CurvedLinePoint.h"
#include "views/CurvedLineRenderer.h"
#include "world_fixture.h"

using engine::LineRenderer;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// A line object with its renderer, markers below it and the end piece under the last marker.
class CurvedLineTest : public worldtest::WorldTest {
protected:
    // Builds the tree from the root down: markers under the root, the arrow under the last marker,
    // and the curve component last, when all it reads is in place.
    void Make(const std::vector<Vec3>& markers, bool withEndRenderer = true) {
        root = SceneObject::Create("Route");
        line = root->AddComponent<LineRenderer>();
        // Starting from no points means that any point found later was written by a rebuild.
        line->setPositionCount(0);
        for (size_t i = 0; i < markers.size(); ++i) {
            SceneObject* m = SceneObject::Create("Point" + std::to_string(i));
            m->transform()->SetParent(root->transform(), false);
            m->transform()->setPosition(markers[i]);
            m->AddComponent<CurvedLinePoint>();
            last = m;
        }
        if (withEndRenderer && last) {
            SceneObject* arrow = SceneObject::Create("Arrow");
            arrow->transform()->SetParent(last->transform(), false);
            end = arrow->AddComponent<LineRenderer>();
            end->setPositionCount(0);
        }
        curved = root->AddComponent<CurvedLineRenderer>();
    }

public: // the skip table reaches these
    // A test body belongs to a derived class, which may reach protected members only through its
    // own type and not through a CurvedLineTest&, so these have to be public.
    SceneObject* root = nullptr;
    SceneObject* last = nullptr;
    LineRenderer* line = nullptr;
    LineRenderer* end = nullptr;
    CurvedLineRenderer* curved = nullptr;
};

// Two legs of 3 units with a right angle between them; at a spacing of 0.15 each leg takes about
// 20 steps.
const std::vector<Vec3> kThree = {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 0, 3)};

TEST_F(CurvedLineTest, ThreeMarkersWithTheInitialSizes) {
    Make(kThree);
    Step();
    ASSERT_TRUE(curved->lastRebuilt());
    ASSERT_EQ(curved->linePoints.size(), 3u);
    EXPECT_EQ(curved->linePositions, kThree);
    EXPECT_EQ(curved->endLineRenderer.get(), end);
    // The expected curve is computed by the same smoother at the initial spacing, so the checks
    // count back from its length n and need no fixed total.
    const std::vector<Vec3> smoothed = LineSmoother::SmoothLine(kThree, 0.15f);
    const size_t n = smoothed.size();
    // Also guards the unsigned n - 8 below, which would wrap round on a shorter curve.
    ASSERT_GT(n, 20u); // about 20 per segment
    // a = 8, k = 5: the main line ends at the fourth point from the end.
    ASSERT_EQ(line->positionCount(), static_cast<int>(n - 3));
    // The count is n - 8 + 5 = n - 3, so the last index is n - 4. The end piece starts at n - 8,
    // and the two lines overlap over five points.
    worldtest::Near(line->GetPosition(line->positionCount() - 1), smoothed[n - 4]);
    worldtest::Near(line->GetPosition(0), smoothed[0]);
    // The end piece: from the eighth point from the end to the last, straight and evenly spaced.
    const std::vector<Vec3> run = LineSmoother::SmoothLine({smoothed[n - 8], smoothed[n - 1]}, 0.15f);
    ASSERT_EQ(end->positionCount(), static_cast<int>(run.size()));
    worldtest::Near(end->GetPosition(0), smoothed[n - 8]);
    worldtest::Near(end->GetPosition(end->positionCount() - 1), smoothed[n - 1]);
    EXPECT_FLOAT_EQ(end->startWidth(), 0.1f);
    EXPECT_FLOAT_EQ(end->endWidth(), 0.1f);
}

TEST_F(CurvedLineTest, FollowsMovedMarkersEveryFrame) {
    Make(kThree);
    Step();
    last->transform()->setPosition(Vec3(3, 0, 6));
    Step();
    worldtest::Near(end->GetPosition(end->positionCount() - 1), Vec3(3, 0, 6));
    // Scripts may rebuild at once.
    last->transform()->setPosition(Vec3(3, 0, 9));
    // Called without a frame, so the new end point can only come from this direct rebuild.
    curved->Update();
    worldtest::Near(end->GetPosition(end->positionCount() - 1), Vec3(3, 0, 9));
}

struct SkipCase {
    const char* name;
    // Damages a line that has already been built once, so that there are previous points to keep.
    std::function<void(CurvedLineTest&)> spoil;
};

TEST_F(CurvedLineTest, EverySkipCaseKeepsThePreviousPoints) {
    // At 0.15, an end size of 30 asks for about 200 points, far more than the curve has, and a
    // keep size of 2 gives about 13 against the end's 8. "end size 0" clears the keep size too, so
    // that case is not merely a keep longer than the end.
    const SkipCase cases[] = {
        {"no marker", [](CurvedLineTest& t) {
             for (auto* p : t.root->GetComponentsInChildren<CurvedLinePoint>()) {
                 // Removes only the marker components. Their objects stay, and so does the arrow,
                 // whose points can still be compared.
                 engine::Engine::DestroyImmediate(p);
             }
         }},
        {"too few smoothed points", [](CurvedLineTest& t) { t.curved->endSize = 30.0f; }},
        {"keep longer than the end", [](CurvedLineTest& t) { t.curved->keepSize = 2.0f; }},
        {"no line renderer on the object", [](CurvedLineTest& t) { engine::Engine::DestroyImmediate(t.line); }},
        {"no line renderer under the last marker", [](CurvedLineTest& t) { engine::Engine::DestroyImmediate(t.end); }},
        {"spacing 0", [](CurvedLineTest& t) { t.curved->lineSegmentSize = 0.0f; }},
        {"negative spacing", [](CurvedLineTest& t) { t.curved->lineSegmentSize = -0.15f; }},
        {"end size 0", [](CurvedLineTest& t) { t.curved->endSize = 0.0f; t.curved->keepSize = 0.0f; }},
        {"negative keep size", [](CurvedLineTest& t) { t.curved->keepSize = -0.75f; }},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kThree);
        Step();
        ASSERT_TRUE(curved->lastRebuilt());
        // Copies, taken before the damage, since the renderer itself may be gone afterwards.
        const std::vector<Vec3> before = line->positions();
        const std::vector<Vec3> endBefore = end->positions();
        // Some cases destroy a renderer. These references then turn empty, and the comparison is
        // skipped for that one alone.
        const engine::Ref<LineRenderer> lineRef(line);
        const engine::Ref<LineRenderer> endRef(end);
        c.spoil(*this);
        Step();
        EXPECT_FALSE(curved->lastRebuilt());
        if (lineRef) {
            EXPECT_EQ(lineRef->positions(), before);
        }
        if (endRef) {
            EXPECT_EQ(endRef->positions(), endBefore);
        }
        // Takes the whole tree away at once, so the spoiled curve gets no update in the next
        // case's frames.
        engine::Engine::DestroyImmediate(root);
    }
}

TEST_F(CurvedLineTest, KeepSizeZeroStopsTheMainLineWhereTheEndBegins) {
    Make(kThree);
    curved->keepSize = 0.0f;
    Step();
    ASSERT_TRUE(curved->lastRebuilt());
    const size_t n = LineSmoother::SmoothLine(kThree, 0.15f).size();
    // With nothing kept the count is n - 8, so the last index is n - 9, one point before the end
    // piece's first.
    EXPECT_EQ(line->positionCount(), static_cast<int>(n - 8));
}

} // namespace
