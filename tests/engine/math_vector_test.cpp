/*
 * Checks the float and integer vector types: arithmetic, normalising, products, angles,
 * projection, damping and hashing. Float vectors compare with a small tolerance, so tests that
 * need an exact answer compare single components. Integer vectors compare exactly and serve as
 * hash keys. Damping runs as a loop that feeds position and velocity back in, with a dot product
 * to detect passing the target.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec2i.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec3i.h"
#include "engine/math/Vec4.h"
#include "math_printers.h"

using engine::Maths;
using engine::Vec2;
using engine::Vec2i;
using engine::Vec3;
using engine::Vec3i;
using engine::Vec4;

namespace {

TEST(MathVector, NormalisingATinyVectorGivesZero) {
    const Vec3 tiny{1e-6f, 0.0f, 0.0f};
    const Vec3 n = tiny.Normalized();
    // Components are compared one by one because the tolerant == would accept the unnormalised
    // 1e-6 as zero. The cutoff lies between 9e-6, which gives zero, and 2e-5, which still
    // normalises.
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_EQ(Vec2(0.0f, 9e-6f).Normalized().y, 0.0f);
    EXPECT_EQ(Vec4(1e-6f, 0, 0, 0).Normalized().x, 0.0f);

    // Just above the threshold it still normalises.
    EXPECT_FLOAT_EQ(Vec3(2e-5f, 0.0f, 0.0f).Normalized().x, 1.0f);
    Vec2 v{3.0f, 4.0f};
    // Normalize changes the vector in place, while Normalized returns a new one.
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 2).Magnitude(), 3.0f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 2).sqrMagnitude(), 9.0f);
}

TEST(MathVector, EqualityIsApproximate) {
    // A difference of about 1e-6 passes and 2e-5 does not, so the tolerance lies between them. !=
    // must use the same tolerance, or both operators could be true at once.
    EXPECT_TRUE(Vec3(1, 2, 3) == Vec3(1.000001f, 2, 3));
    EXPECT_FALSE(Vec3(1, 2, 3) != Vec3(1.000001f, 2, 3));
    EXPECT_FALSE(Vec3(1, 2, 3) == Vec3(1.00002f, 2, 3));
    EXPECT_TRUE(Vec2(5, 5) == Vec2(5.000005f, 4.999995f));
    EXPECT_FALSE(Vec2(5, 5) == Vec2(5.0001f, 5));
    EXPECT_TRUE(Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 4.000001f));
    EXPECT_FALSE(Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 4.0001f));
}

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vec3::Cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
    EXPECT_EQ(Vec3::Cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(Vec3::Cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(Vec3::Cross(Vec3::forward(), Vec3::right()), Vec3::up());
    EXPECT_EQ(Vec3::Cross(Vec3::up(), Vec3::right()), Vec3::back());
    // (3*7 - 4*6, 4*5 - 2*7, 2*6 - 3*5) = (-3, 6, -3). The formula is the usual one; the axes it
    // is drawn on make it left-handed.
    EXPECT_EQ(Vec3::Cross(Vec3(2, 3, 4), Vec3(5, 6, 7)), Vec3(-3, 6, -3));
}

TEST(MathVector, ArithmeticAndNamedVectors) {
    EXPECT_EQ(Vec3(1, 2, 3) + Vec3(4, 5, 6), Vec3(5, 7, 9));
    EXPECT_EQ(Vec3(1, 2, 3) - Vec3(4, 5, 6), Vec3(-3, -3, -3));
    EXPECT_EQ(Vec3(1, 2, 3) * Vec3(4, 5, 6), Vec3(4, 10, 18));
    EXPECT_EQ(Vec3(4, 10, 18) / Vec3(4, 5, 6), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3(1, 2, 3) * 2.0f, Vec3(2, 4, 6));
    EXPECT_EQ(2.0f * Vec3(1, 2, 3), Vec3(2, 4, 6));
    EXPECT_EQ(Vec3(2, 4, 6) / 2.0f, Vec3(1, 2, 3));
    EXPECT_EQ(-Vec3(1, -2, 3), Vec3(-1, 2, -3));
    Vec3 a{1, 1, 1};
    a += Vec3(1, 2, 3);
    a -= Vec3(0, 1, 0);
    a *= 2.0f;
    a /= 4.0f;
    // Traced through: (2, 3, 4), then (2, 2, 4), then (4, 4, 8), then (1, 1, 2).
    EXPECT_EQ(a, Vec3(1, 1, 2));
    a[2] = 7.0f;
    EXPECT_EQ(a[2], 7.0f);
    // An index outside the components throws, on the high side and the low side, instead of
    // reading neighbouring memory.
    EXPECT_THROW(a[3], std::out_of_range);
    EXPECT_THROW(Vec2()[-1], std::out_of_range);

    EXPECT_EQ(Vec3::forward(), Vec3(0, 0, 1));
    EXPECT_EQ(Vec3::back(), Vec3(0, 0, -1));
    EXPECT_EQ(Vec3::up(), Vec3(0, 1, 0));
    EXPECT_EQ(Vec3::left(), Vec3(-1, 0, 0));
    EXPECT_EQ(Vec2::down(), Vec2(0, -1));
    EXPECT_EQ(Vec2::one(), Vec2(1, 1));

    // Vec2 widens to the z = 0 plane and back.
    const Vec3 widened = Vec2(3, 4);
    EXPECT_EQ(widened, Vec3(3, 4, 0));
    EXPECT_EQ(Vec3(3, 4, 5).xy(), Vec2(3, 4));
    // The Vec2 converts implicitly with z = 0, so z stays 1.
    EXPECT_EQ(Vec3(1, 1, 1) + Vec2(1, 2), Vec3(2, 3, 1));
    // Widening without a w gives 0, which a matrix treats as a direction. A point needs the
    // explicit 1 to pick up translation.
    EXPECT_EQ(Vec4(Vec3(1, 2, 3)), Vec4(1, 2, 3, 0));
    EXPECT_EQ(Vec4(Vec3(1, 2, 3), 1.0f).xyz(), Vec3(1, 2, 3));
}

TEST(MathVector, StaticHelpers) {
    EXPECT_FLOAT_EQ(Vec3::Dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
    EXPECT_FLOAT_EQ(Vec3::Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5.0f);
    // Lerp stops at the ends for t outside 0..1; LerpUnclamped goes past them to 15.
    EXPECT_EQ(Vec3::Lerp(Vec3::zero(), Vec3(10, 0, 0), 1.5f), Vec3(10, 0, 0));
    EXPECT_EQ(Vec3::Lerp(Vec3::zero(), Vec3(10, 0, 0), -1.0f), Vec3::zero());
    EXPECT_EQ(Vec3::LerpUnclamped(Vec3::zero(), Vec3(10, 0, 0), 1.5f), Vec3(15, 0, 0));
    EXPECT_EQ(Vec2::Lerp(Vec2(0, 0), Vec2(4, 8), 0.25f), Vec2(1, 2));
    EXPECT_EQ(Vec3::MoveTowards(Vec3::zero(), Vec3(10, 0, 0), 3.0f), Vec3(3, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards(Vec3::zero(), Vec3(10, 0, 0), 30.0f), Vec3(10, 0, 0));
    EXPECT_EQ(Vec2::MoveTowards(Vec2(0, 0), Vec2(0, 4), 1.0f), Vec2(0, 1));

    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::right(), Vec3::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::right(), Vec3(-2, 0, 0)), 180.0f);
    // A zero vector has no direction, so the angle is defined as 0 and not left as NaN.
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::zero(), Vec3::up()), 0.0f);
    EXPECT_NEAR(Vec3::Angle(Vec3(1, 0, 0), Vec3(1, 1, 0)), 45.0f, 1e-4f);
    // The third argument is the axis that decides the sign: seen about up, forward to right is
    // positive. Swapping the two vectors negates the result.
    EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::right(), Vec3::forward(), Vec3::up()), -90.0f);
    EXPECT_FLOAT_EQ(Vec2::Angle(Vec2::right(), Vec2::up()), 90.0f);
    // In two dimensions counterclockwise is positive, with x to the right and y up.
    EXPECT_FLOAT_EQ(Vec2::SignedAngle(Vec2::right(), Vec2::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vec2::SignedAngle(Vec2::up(), Vec2::right()), -90.0f);

    // The length of the second vector cancels out: 8 / 4 = 2 times (0, 2, 0) gives (0, 4, 0).
    EXPECT_EQ(Vec3::Project(Vec3(3, 4, 5), Vec3(0, 2, 0)), Vec3(0, 4, 0));
    EXPECT_EQ(Vec3::Project(Vec3(3, 4, 5), Vec3::zero()), Vec3::zero());
    EXPECT_EQ(Vec3::ProjectOnPlane(Vec3(3, 4, 5), Vec3::up()), Vec3(3, 0, 5));
    // v - 2(v·n)n with v·n = -1 adds (0, 2, 0), so the part along the normal flips and the rest
    // stays.
    EXPECT_EQ(Vec3::Reflect(Vec3(1, -1, 0), Vec3::up()), Vec3(1, 1, 0));
    EXPECT_EQ(Vec2::Reflect(Vec2(1, -1), Vec2::up()), Vec2(1, 1));
    EXPECT_EQ(Vec3::ClampMagnitude(Vec3(0, 10, 0), 2.0f), Vec3(0, 2, 0));
    EXPECT_EQ(Vec3::ClampMagnitude(Vec3(0, 1, 0), 2.0f), Vec3(0, 1, 0));
    EXPECT_EQ(Vec3::Scale(Vec3(1, 2, 3), Vec3(2, 3, 4)), Vec3(2, 6, 12));
    EXPECT_EQ(Vec3::Min(Vec3(1, 5, 3), Vec3(2, 4, 6)), Vec3(1, 4, 3));
    EXPECT_EQ(Vec3::Max(Vec3(1, 5, 3), Vec3(2, 4, 6)), Vec3(2, 5, 6));
    EXPECT_EQ(Vec2::Perpendicular(Vec2::right()), Vec2::up());
    // (x, y) becomes (-y, x), a quarter turn counterclockwise.
    EXPECT_EQ(Vec2::Perpendicular(Vec2(2, 3)), Vec2(-3, 2));
    EXPECT_FLOAT_EQ(Vec4::Dot(Vec4(1, 2, 3, 4), Vec4(1, 1, 1, 1)), 10.0f);
    EXPECT_EQ(Vec4::Lerp(Vec4::zero(), Vec4::one(), 2.0f), Vec4::one());
}

TEST(MathVector, SmoothDampReachesTheTargetWithoutPassingIt) {
    const Vec3 target{10, -4, 2};
    Vec3 current = Vec3::zero();
    Vec3 velocity = Vec3::zero();
    const Vec3 path = target - current;
    for (int i = 0; i < 600; ++i) {
        current = Vec3::SmoothDamp(current, target, velocity, 0.2f, Maths::Infinity, 1.0f / 60.0f);
        // The dot product with the original path is negative before the target, zero level with it
        // and positive beyond. The small allowance covers rounding.
        ASSERT_LE(Vec3::Dot(current - target, path), 1e-4f) << "step " << i;
    }
    EXPECT_EQ(current, target);

    // Rushing towards the target with long steps still stops on it.
    current = Vec3::zero();
    // At this speed one 0.1 second step would cover twice the whole path, so the overshoot guard
    // has to act.
    velocity = path * 20.0f;
    for (int i = 0; i < 50; ++i) {
        current = Vec3::SmoothDamp(current, target, velocity, 0.3f, Maths::Infinity, 0.1f);
        ASSERT_LE(Vec3::Dot(current - target, path), 1e-4f) << "step " << i;
    }
    EXPECT_EQ(current, target);

    // A speed cap slows it down.
    current = Vec3::zero();
    velocity = Vec3::zero();
    for (int i = 0; i < 60; ++i)
        current = Vec3::SmoothDamp(current, Vec3(100, 0, 0), velocity, 0.1f, 5.0f, 1.0f / 60.0f);
    // One second at a cap of 5 covers about 5 units of the 100. The lower bound shows that the cap
    // slows the motion without stalling it.
    EXPECT_LT(current.x, 5.5f);
    EXPECT_GT(current.x, 3.0f);
}

TEST(MathVector, IntegerVectorsAreExactAndHashable) {
    EXPECT_EQ(Vec2i(1, 2) + Vec2i(3, 4), Vec2i(4, 6));
    EXPECT_EQ(Vec2i(1, 2) - Vec2i(3, 4), Vec2i(-2, -2));
    EXPECT_EQ(Vec2i(1, 2) * 3, Vec2i(3, 6));
    EXPECT_EQ(3 * Vec2i(1, 2), Vec2i(3, 6));
    EXPECT_EQ(Vec2i(2, 3) * Vec2i(4, 5), Vec2i(8, 15));
    EXPECT_NE(Vec2i(1, 2), Vec2i(2, 1));
    EXPECT_EQ(Vec3i(1, 2, 3) + Vec3i(1, 1, 1), Vec3i(2, 3, 4));
    EXPECT_EQ(Vec3i(1, 2, 3) * 2, Vec3i(2, 4, 6));
    EXPECT_NE(Vec3i(1, 2, 3), Vec3i(1, 2, 4));
    // Halves go to the even neighbour, as in Maths::RoundToInt: 2.5 gives 2 and -1.5 gives -2.
    EXPECT_EQ(Vec2i::RoundToInt(Vec2(2.5f, -1.5f)), Vec2i(2, -2));
    // Floor takes -0.5 to -1, where a cast would give 0 and merge the cells on both sides of the
    // origin.
    EXPECT_EQ(Vec3i::FloorToInt(Vec3(-0.5f, 1.9f, 2.0f)), Vec3i(-1, 1, 2));
    EXPECT_EQ(static_cast<Vec2>(Vec2i(3, -4)), Vec2(3, -4));

    std::unordered_set<Vec2i> cells;
    for (int x = -20; x < 20; ++x)
        for (int y = -20; y < 20; ++y)
            cells.insert(Vec2i(x, y));
    // 40 * 40 distinct cells remain, so no two coordinates, negative ones included, were taken for
    // equal.
    EXPECT_EQ(cells.size(), 1600u);
    EXPECT_EQ(cells.count(Vec2i(-20, 19)), 1u);
    EXPECT_EQ(cells.count(Vec2i(20, 0)), 0u);
    // Swapped coordinates are different keys with different hashes.
    EXPECT_NE(std::hash<Vec2i>{}(Vec2i(1, 2)), std::hash<Vec2i>{}(Vec2i(2, 1)));

    std::unordered_map<Vec3i, int> map;
    map[Vec3i(1, 2, 3)] = 5;
    // The same three numbers in reverse order must stay a separate entry and not overwrite the
    // first.
    map[Vec3i(3, 2, 1)] = 6;
    EXPECT_EQ(map.at(Vec3i(1, 2, 3)), 5);
    EXPECT_EQ(map.at(Vec3i(3, 2, 1)), 6);
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
