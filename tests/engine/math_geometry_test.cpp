/*
 * Checks rectangles, boxes, rays and planes with coordinates that can be worked out by hand. Edge
 * rules differ between the shapes: a rectangle leaves out its far edges, while a box includes its
 * faces. The ray tests use tables and also check the distance reported on a miss.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Ray2D.h"
#include "engine/math/Rect.h"
#include "math_printers.h"

using engine::Bounds;
using engine::Plane;
using engine::Ray;
using engine::Ray2D;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

TEST(MathGeometry, RectEdgesAndSetters) {
    // The four numbers are x, y, width and height, so xMax is 1 + 4 = 5 and the centre is (1 + 2,
    // 2 + 3).
    const Rect r{1, 2, 4, 6};
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vec2(3, 5));
    EXPECT_EQ(r.size(), Vec2(4, 6));
    EXPECT_EQ(r.position(), Vec2(1, 2));
    EXPECT_EQ(r.min(), Vec2(1, 2));
    EXPECT_EQ(r.max(), Vec2(5, 8));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    EXPECT_NE(Rect(1, 2, 4, 6.0001f), r);
    EXPECT_EQ(Rect(Vec2(1, 2), Vec2(4, 6)), r);

    Rect s = r;
    // Each edge setter moves one edge and adjusts the size: from x 1..5, an xMin of 0 gives a
    // width of 5. The checks below build on each other, so their order matters.
    s.SetXMin(0); // the far edge stays
    EXPECT_EQ(s, Rect(0, 2, 5, 6));
    s.SetYMax(10);
    EXPECT_EQ(s, Rect(0, 2, 5, 8));
    s.SetYMin(4);
    EXPECT_EQ(s, Rect(0, 4, 5, 6));
    s.SetXMax(2);
    EXPECT_EQ(s, Rect(0, 4, 2, 6));
    // Moves the rectangle without resizing it: a 2 by 6 rectangle centred on the origin starts at
    // (-1, -3).
    s.SetCenter(Vec2(0, 0));
    EXPECT_EQ(s, Rect(-1, -3, 2, 6));
    // Keeps the far corner at (1, 3), making the size 3 by 7 for a moment; SetMax then stretches
    // it to 4 by 8.
    s.SetMin(Vec2(-2, -4));
    s.SetMax(Vec2(2, 4));
    EXPECT_EQ(s, Rect(-2, -4, 4, 8));
}

TEST(MathGeometry, RectContainsAndOverlaps) {
    const Rect r{0, 0, 10, 5};
    struct Case {
        Vec2 p;
        bool inside;
    };
    // Points on the low edges are inside and points on the high edges are not, so rectangles laid
    // side by side never share a point.
    const std::vector<Case> cases = {
        {{0, 0}, true},  {{5, 2}, true},        {{9.999f, 4.999f}, true}, {{10, 2}, false},
        {{5, 5}, false}, {{-0.001f, 1}, false}, {{10, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << ::testing::PrintToString(c.p);

    // Negative sizes run from (10, 5) back to (0, 0). Only the extra argument makes such a
    // rectangle count as the area it spans.
    const Rect inverted{10, 5, -10, -5};
    EXPECT_FALSE(inverted.Contains(Vec2(5, 2)));
    EXPECT_TRUE(inverted.Contains(Vec2(5, 2), true));

    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5))); // touching edges only
    EXPECT_FALSE(r.Overlaps(Rect(0, -5, 10, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(2, 1, 1, 1)));
    // Spans x 1..3 and y 4..10, and so meets r between y 4 and 5, but only when inverted sizes are
    // allowed.
    EXPECT_FALSE(r.Overlaps(Rect(3, 10, -2, -6)));
    EXPECT_TRUE(r.Overlaps(Rect(3, 10, -2, -6), true));
}

TEST(MathGeometry, BoundsGrowAndTest) {
    // Built from centre and full size; the stored extents are half of that size.
    Bounds b{Vec3(1, 2, 3), Vec3(2, 4, 6)};
    EXPECT_EQ(b.extents, Vec3(1, 2, 3));
    EXPECT_EQ(b.size(), Vec3(2, 4, 6));
    EXPECT_EQ(b.min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));

    b.Encapsulate(Vec3(-2, 1, 1)); // grows on x only
    EXPECT_EQ(b.min(), Vec3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vec3(2, 4, 6));
    // This box spans -1..1 on x and z and 9..11 on y. It raises the top to 11 and lowers z to -1,
    // and leaves x alone.
    b.Encapsulate(Bounds(Vec3(0, 10, 0), Vec3(2, 2, 2)));
    EXPECT_EQ(b.max(), Vec3(2, 11, 6));
    EXPECT_EQ(b.min(), Vec3(-2, 0, -1));
    // The amount is added to the whole size, so each face moves out by half of it, here 1.
    b.Expand(2.0f);
    EXPECT_EQ(b.min(), Vec3(-3, -1, -2));
    b.SetMinMax(Vec3(0, 0, 0), Vec3(1, 1, 1));
    EXPECT_EQ(b.center, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(b, Bounds(Vec3(0.5f, 0.5f, 0.5f), Vec3(1, 1, 1)));

    EXPECT_TRUE(b.Contains(Vec3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(b.Contains(Vec3(1, 1, 1))); // faces count
    EXPECT_FALSE(b.Contains(Vec3(1.01f, 0.5f, 0.5f)));
    EXPECT_TRUE(b.Intersects(Bounds(Vec3(1.5f, 0.5f, 0.5f), Vec3(1, 1, 1)))); // touching
    EXPECT_FALSE(b.Intersects(Bounds(Vec3(2.5f, 0.5f, 0.5f), Vec3(1, 1, 1))));

    // Each axis is clamped on its own: x 3 becomes 1 and z -1 becomes 0. The squared distance
    // below is then 2 * 2 + 1 * 1 = 5.
    EXPECT_EQ(b.ClosestPoint(Vec3(3, 0.5f, -1)), Vec3(1, 0.5f, 0));
    EXPECT_EQ(b.ClosestPoint(Vec3(0.2f, 0.3f, 0.4f)), Vec3(0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(b.SqrDistance(Vec3(3, 0.5f, -1)), 5.0f);
    EXPECT_EQ(b.SqrDistance(Vec3(0.5f, 0.5f, 0.5f)), 0.0f);
}

TEST(MathGeometry, BoundsIntersectRay) {
    const Bounds b{Vec3(0, 0, 0), Vec3(2, 2, 2)};
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // A ray that starts inside reports 0, not a negative distance. The diagonal one meets the
    // corner (-1, -1, -1) after 4 units on each axis, which is 4 times the square root of 3 along
    // a unit direction.
    const std::vector<Case> cases = {
        {Ray(Vec3(0, 0, -5), Vec3::forward()), true, 4.0f},
        {Ray(Vec3(0, 0, -5), Vec3::back()), false, 0.0f},       // pointing away
        {Ray(Vec3(0, 3, -5), Vec3::forward()), false, 0.0f},    // passes above
        {Ray(Vec3(0.5f, 0, 0), Vec3::right()), true, 0.0f},     // starts inside
        {Ray(Vec3(-5, 0.5f, 0.5f), Vec3(1, 0, 0)), true, 4.0f}, // parallel to two slabs
        {Ray(Vec3(-5, -5, -5), Vec3(1, 1, 1)), true, 4.0f * 1.7320508f},
        {Ray(Vec3(-5, 1, 0), Vec3::right()), true, 4.0f}, // grazes the top face
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a miss must write 0 as well.
        float distance = -1.0f;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit) << ::testing::PrintToString(c.ray.origin);
        EXPECT_NEAR(distance, c.distance, 1e-4f) << ::testing::PrintToString(c.ray.origin);
    }
}

TEST(MathGeometry, RaysNormaliseTheirDirection) {
    // The direction is cut to unit length on construction, which makes the argument of GetPoint a
    // true distance: 3 moves 3 units, not 15.
    const Ray r{Vec3(1, 0, 0), Vec3(0, 0, 5)};
    EXPECT_EQ(r.direction, Vec3::forward());
    EXPECT_EQ(r.GetPoint(3), Vec3(1, 0, 3));
    const Ray2D r2{Vec2(1, 1), Vec2(3, 4)};
    EXPECT_EQ(r2.direction, Vec2(0.6f, 0.8f));
    EXPECT_EQ(r2.GetPoint(5), Vec2(4, 5));
}

TEST(MathGeometry, PlaneDistancesAndRaycast) {
    // Takes a normal of any length and a point. The stored distance is minus the dot product of
    // the two, -1 here, so the height of a point is its y - 1: 4 gives 3.
    const Plane ground{Vec3(0, 2, 0), Vec3(0, 1, 0)};
    EXPECT_EQ(ground.normal, Vec3::up());
    EXPECT_FLOAT_EQ(ground.distance, -1.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(5, 4, 5)), 3.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(0, -1, 0)), -2.0f);
    EXPECT_TRUE(ground.GetSide(Vec3(0, 2, 0)));
    EXPECT_FALSE(ground.GetSide(Vec3(0, 0, 0)));
    EXPECT_EQ(ground.ClosestPointOnPlane(Vec3(3, 7, -2)), Vec3(3, 1, -2));

    Plane flipped = ground;
    // Turns the normal and the distance together, so the plane stays in place and only the sign of
    // each side changes.
    flipped.Flip();
    EXPECT_EQ(flipped.normal, Vec3::down());
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint(Vec3(5, 4, 5)), -3.0f);

    // Through three points, normal along Cross(b - a, c - a).
    const Plane tri{Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)};
    // The edges are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1, 0). Swapping two of
    // the points would turn the normal down.
    EXPECT_EQ(tri.normal, Vec3::up());
    // The normal is brought to unit length, but a distance given directly is stored unscaled.
    EXPECT_FLOAT_EQ(Plane(Vec3(0, 0, 3), 2.0f).distance, 2.0f);
    EXPECT_EQ(Plane(Vec3(0, 0, 3), 2.0f).normal, Vec3::forward());

    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // The plane lies at y = 1, 4 below most of the starts. Direction (3, -4, 0) becomes (0.6,
    // -0.8, 0), so the ray needs 4 / 0.8 = 5 to arrive. A hit requires a distance above zero, so
    // starting on the plane is a miss.
    const std::vector<Case> cases = {
        {Ray(Vec3(0, 5, 0), Vec3::down()), true, 4.0f},   {Ray(Vec3(0, 5, 0), Vec3(3, -4, 0)), true, 5.0f},
        {Ray(Vec3(0, 5, 0), Vec3::up()), false, -4.0f},   // behind: negative distance
        {Ray(Vec3(0, 5, 0), Vec3::right()), false, 0.0f}, // parallel
        {Ray(Vec3(0, 1, 0), Vec3::down()), false, 0.0f},  // starting on the plane
    };
    for (const auto& c : cases) {
        // A misleading start value, since enter is checked on misses too: -4 when the plane is
        // behind, 0 when the ray is parallel.
        float enter = 99.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << ::testing::PrintToString(c.ray.direction);
        EXPECT_NEAR(enter, c.enter, 1e-5f) << ::testing::PrintToString(c.ray.direction);
    }
}

} // namespace
