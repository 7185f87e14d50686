// Smoothing movement paths: the input points survive, straight runs stay straight and evenly spaced,
// and a segment size that cannot count segments adds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hexmap/LineSmoother.h"

using engine::Vec2;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(LineSmootherTest, TwoPointsGiveAnEvenlySpacedStraightRun) {
    struct Case {
        float length;
        float segment;
        size_t count; // points out
    };
    const Case cases[] = {
        {10.0f, 3.0f, 4},  // k = 3: the ends and two curve points
        {33.0f, 3.0f, 12}, // k = 11
        {5.9f, 3.0f, 2},   // k = 1: nothing between
        {6.0f, 3.0f, 3},   // k = 2: one point between
        {2.0f, 3.0f, 2},   // k = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Vec3 a(1, 2, 3);
        const Vec3 dir = Vec3(3, 0, 4).Normalized();
        const Vec3 b = a + dir * c.length;
        const auto out = LineSmoother::SmoothLine(std::vector<Vec3>{a, b}, c.segment);
        ASSERT_EQ(out.size(), c.count);
        EXPECT_EQ(out.front(), a);
        EXPECT_EQ(out.back(), b);
        const float step = c.length / static_cast<float>(c.count - 1);
        for (size_t i = 0; i < out.size(); ++i) {
            ExpectNear(out[i], a + dir * (step * static_cast<float>(i)));
        }
    }
}

TEST(LineSmootherTest, EveryInputPointIsKeptAndTheCurveBendsSmoothly) {
    const std::vector<Vec3> in{{0, 0, 0}, {12, 0, 0}, {12, 0, 12}, {24, 1, 12}};
    const auto out = LineSmoother::SmoothLine(in, 3.0f);
    // Each segment is 12 (or a bit more) long: k = 4, three curve points each.
    ASSERT_EQ(out.size(), 4u + 3u * 3u);
    for (size_t i = 0; i < in.size(); ++i) {
        // Bit for bit: inputs are copied, not evaluated from the curve.
        EXPECT_EQ(out[i * 4].x, in[i].x) << i;
        EXPECT_EQ(out[i * 4].y, in[i].y) << i;
        EXPECT_EQ(out[i * 4].z, in[i].z) << i;
    }
    // The middle segment's curve leaves its chord (it bends through the corners, an S between two
    // turns the same way, crossing the chord half-way) yet stays near it; consecutive points never
    // jump.
    EXPECT_GT(std::fabs(out[5].x - 12.0f), 0.05f);
    EXPECT_GT(std::fabs(out[7].x - 12.0f), 0.05f);
    EXPECT_NEAR(out[6].x, 12.0f, 1e-4f);
    for (size_t s = 5; s <= 7; ++s) {
        EXPECT_LT(std::fabs(out[s].x - 12.0f), 3.0f) << s;
    }
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_LT((out[i] - out[i - 1]).Magnitude(), 6.0f) << i;
    }
}

TEST(LineSmootherTest, OneOrNoPoints) {
    EXPECT_TRUE(LineSmoother::SmoothLine(std::vector<Vec3>{}, 3.0f).empty());
    const auto one = LineSmoother::SmoothLine(std::vector<Vec3>{{4, 5, 6}}, 3.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], Vec3(4, 5, 6));
}

TEST(LineSmootherTest, TheTwoFloatFormSmoothsTheSameWay) {
    const std::vector<Vec2> in{{0, 0}, {10, 0}, {10, 10}};
    const auto out2 = LineSmoother::SmoothLine(in, 3.0f);
    const auto out3 = LineSmoother::SmoothLine(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 3.0f);
    ASSERT_EQ(out2.size(), 7u);
    ASSERT_EQ(out3.size(), out2.size());
    for (size_t i = 0; i < out2.size(); ++i) {
        EXPECT_NEAR(out2[i].x, out3[i].x, 1e-5f) << i;
        EXPECT_NEAR(out2[i].y, out3[i].y, 1e-5f) << i;
        EXPECT_EQ(out3[i].z, 0.0f) << i;
    }
}

TEST(LineSmootherTest, SegmentSizesThatCannotCountAddNoPoints) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> in{{0, 0, 0}, {30, 0, 0}, {30, 0, 30}};
    for (const float segment : {0.0f, -3.0f, nan, inf, -inf, 1e-30f}) {
        SCOPED_TRACE(segment);
        const auto out = LineSmoother::SmoothLine(in, segment);
        EXPECT_EQ(out, in);
    }
    // A segment too long to count from: its neighbours still get their points.
    const std::vector<Vec3> far{{0, 0, 0}, {1e38f, 0, 0}, {1e38f, 0, 30}};
    EXPECT_EQ(LineSmoother::SmoothLine(far, 10.0f).size(), 3u + 2u);
    const auto mixed = LineSmoother::SmoothLine(std::vector<Vec3>{{0, 0, 0}, {inf, 0, 0}}, 3.0f);
    EXPECT_EQ(mixed.size(), 2u);
}

} // namespace
