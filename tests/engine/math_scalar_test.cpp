/*
 * Checks the scalar helpers: rounding, clamping, interpolation, angles, damping, comparison,
 * powers of two, the gamma curve and noise. Most tests are tables of inputs and expected values,
 * weighted towards ties, crossed bounds, NaN and values outside the int range. Damping and noise
 * are checked by properties instead, stepping or sampling many times and asserting what must hold
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/Maths.h"

using engine::Maths;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathScalar, RoundingIsHalfToEven) {
    struct Case {
        float in;
        int expected;
    };
    // Ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. The value just below 0.5
    // catches floor(x + 0.5), whose float sum rounds up to 1. Values beyond int saturate, where a
    // plain cast would be undefined. The minimum is written as a subtraction because 2147483648
    // does not fit an int literal.
    const std::vector<Case> cases = {
        {0.5f, 0},       {1.5f, 2},   {2.5f, 2},           {3.5f, 4},
        {-0.5f, 0},      {-1.5f, -2}, {-2.5f, -2},         {0.49999997f, 0},
        {2.5000002f, 3}, {-7.0f, -7}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Maths::RoundToInt(c.in), c.expected) << c.in;
        // At 1e10 a float is already whole, so Round must return it unchanged; the saturated int
        // applies to RoundToInt alone.
        EXPECT_EQ(Maths::Round(c.in), std::abs(c.in) < 1e9f ? static_cast<float>(c.expected) : c.in) << c.in;
    }
    EXPECT_EQ(Maths::RoundToInt(kNaN), 0);
    EXPECT_EQ(Maths::FloorToInt(-0.5f), -1);
    // Rounding up goes towards zero for negatives, so -0.5 becomes 0 where FloorToInt gives -1.
    EXPECT_EQ(Maths::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Maths::CeilToInt(1.0001f), 2);
}

TEST(MathScalar, ClampKeepsItsOrderOfTestsWithCrossedBounds) {
    struct Case {
        float v, min, max, expected;
    };
    const std::vector<Case> cases = {
        {0.5f, 0.0f, 1.0f, 0.5f},
        {-1.0f, 0.0f, 1.0f, 0.0f},
        {2.0f, 0.0f, 1.0f, 1.0f},
        // min > max: below min gives min, otherwise above max gives max.
        {5.0f, 10.0f, 0.0f, 10.0f},
        {-5.0f, 10.0f, 0.0f, 10.0f},
        {15.0f, 10.0f, 0.0f, 0.0f},
        {10.0f, 10.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // With bounds 10 and 0, 5 is below min and gives 10 at once, while 10 is not below min but
        // is above max and gives 0. std::clamp is undefined for such bounds and cannot stand in
        // here.
        EXPECT_EQ(Maths::Clamp(c.v, c.min, c.max), c.expected) << c.v << " " << c.min << " " << c.max;
        EXPECT_EQ(Maths::Clamp(static_cast<int>(c.v), static_cast<int>(c.min), static_cast<int>(c.max)),
                  static_cast<int>(c.expected));
    }
    // NaN fails both comparisons and passes through. It never equals itself, hence isnan.
    EXPECT_TRUE(std::isnan(Maths::Clamp01(kNaN)));
    EXPECT_EQ(Maths::Clamp01(-0.1f), 0.0f);
    EXPECT_EQ(Maths::Clamp01(1.1f), 1.0f);
    EXPECT_EQ(Maths::Clamp01(0.3f), 0.3f);
}

TEST(MathScalar, InterpolationTable) {
    EXPECT_FLOAT_EQ(Maths::Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Maths::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Maths::Lerp(0.0f, 10.0f, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Maths::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);

    // Equal ends would divide by zero; the result is 0 whatever the value.
    EXPECT_EQ(Maths::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Maths::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f);
    // Reversed ends work as well: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Maths::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Maths::InverseLerp(0.0f, 10.0f, 20.0f), 1.0f);

    EXPECT_FLOAT_EQ(Maths::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Maths::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    // The third argument is a fraction between the first two, not a position as in a shader's
    // smoothstep. Here 2 clamps to 1 and gives the far end.
    EXPECT_FLOAT_EQ(Maths::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Maths::SmoothStep(2.0f, 4.0f, -1.0f), 2.0f);

    EXPECT_FLOAT_EQ(Maths::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Maths::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_FLOAT_EQ(Maths::MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);

    EXPECT_FLOAT_EQ(Maths::Repeat(7.0f, 3.0f), 1.0f);
    // Repeat wraps upwards into the range, where fmod would keep the sign and give -1.
    EXPECT_FLOAT_EQ(Maths::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Maths::PingPong(1.0f, 3.0f), 1.0f);
    // The value rises to 3 and falls back, so 4 gives 6 - 4 = 2.
    EXPECT_FLOAT_EQ(Maths::PingPong(4.0f, 3.0f), 2.0f);
}

TEST(MathScalar, AnglesTakeTheShortWay) {
    EXPECT_FLOAT_EQ(Maths::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Maths::DeltaAngle(350.0f, 10.0f), 20.0f);
    // Exactly half a turn stays positive, while 190 becomes -170.
    EXPECT_FLOAT_EQ(Maths::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Maths::DeltaAngle(0.0f, 190.0f), -170.0f);
    EXPECT_FLOAT_EQ(Maths::DeltaAngle(0.0f, 720.0f + 30.0f), 30.0f);
    // 350 plus half of the 20 degree difference is 360; the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Maths::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Maths::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);
    EXPECT_FLOAT_EQ(Maths::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // When the step covers the gap the target is returned as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Maths::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathScalar, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, maxSpeed, velocity, dt;
    };
    const float frame = 1.0f / 60.0f;
    const std::vector<Case> cases = {
        {0.0f, 10.0f, 0.3f, Maths::Infinity, 0.0f, frame},
        {10.0f, -5.0f, 0.1f, Maths::Infinity, 0.0f, frame},
        {0.0f, 100.0f, 0.5f, 20.0f, 0.0f, frame},
        {3.0f, 3.5f, 0.0f, Maths::Infinity, 0.0f, frame},    // a zero smooth time still moves sensibly
        {0.0f, 10.0f, 0.3f, Maths::Infinity, 200.0f, frame}, // rushing towards the target
        {0.0f, 10.0f, 0.05f, Maths::Infinity, 0.0f, 0.5f},   // long steps
        {0.0f, -10.0f, 0.2f, Maths::Infinity, -80.0f, 0.1f},
    };
    for (const auto& c : cases) {
        float current = c.from;
        float velocity = c.velocity;
        // Multiplying by the direction lets rising and falling cases share the same inequalities.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        // At the usual frame time this is 30 seconds, ample for the capped case, which needs at
        // least 100 / 20 = 5. SmoothDamp updates velocity by reference, so it must carry over from
        // step to step.
        for (int i = 0; i < 60 * 30; ++i) {
            const float next = Maths::SmoothDamp(current, c.to, velocity, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_FALSE(std::isnan(next));
            // Monotonic towards the target, never past it.
            ASSERT_GE((next - current) * dir, 0.0f) << "step " << i;
            ASSERT_LE((next - c.to) * dir, 0.0f) << "step " << i;
            if (c.maxSpeed != Maths::Infinity) {
                // The factor 1.001 leaves room for float rounding in the difference.
                ASSERT_LE(std::fabs(next - current), c.maxSpeed * c.dt * 1.001f) << "step " << i;
            }
            current = next;
        }
        EXPECT_NEAR(current, c.to, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }

    // On the target with no time passing: no NaN in the velocity.
    float velocity = 0.0f;
    // Deriving velocity from distance over time would be 0 / 0 here.
    EXPECT_EQ(Maths::SmoothDamp(2.0f, 2.0f, velocity, 0.3f, Maths::Infinity, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 0.0f);

    // The angle version goes the short way round.
    velocity = 0.0f;
    const float angle = Maths::SmoothDampAngle(350.0f, 10.0f, velocity, 0.3f, Maths::Infinity, frame);
    // The short way from 350 to 10 rises through 360, so a first step below 350 would mean the
    // long way.
    EXPECT_GT(angle, 350.0f);
}

TEST(MathScalar, ApproximatelyAndSign) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the values: at a million a gap of 0.5 passes and 2 does not. Near
    // zero only a tiny floor remains, which accepts the smallest denormal but not 1e-40.
    const std::vector<Case> cases = {
        {1.0f, 1.0000001f, true},  {1.0f, 1.00001f, false},    {0.0f, 1e-45f, true}, {0.0f, 1e-40f, false},
        {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false}, {-3.0f, -3.0f, true}, {-3.0f, 3.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Maths::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    EXPECT_EQ(Maths::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero and counts as positive.
    EXPECT_EQ(Maths::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Maths::Sign(2.0f), 1.0f);
    EXPECT_EQ(Maths::Sign(-2.0f), -1.0f);
}

TEST(MathScalar, MinMaxAndPowersOfTwo) {
    EXPECT_EQ(Maths::Min({3.0f, 1.0f, 2.0f}), 1.0f);
    EXPECT_EQ(Maths::Max({3.0f, 1.0f, 5.0f}), 5.0f);
    EXPECT_EQ(Maths::Min({4, -2, 9}), -2);
    // An empty list gives 0. The type is spelled out because bare braces do not say which overload
    // is meant.
    EXPECT_EQ(Maths::Max(std::initializer_list<int>{}), 0);
    EXPECT_EQ(Maths::Min(2, 3), 2);
    EXPECT_EQ(Maths::Max(2.5f, -1.0f), 2.5f);

    struct Case {
        int v;
        bool isPow;
        int next, closest;
    };
    // Ties go up: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8, while 5 is nearer to
    // 4. Zero and negatives are not powers and give 0 for both results.
    const std::vector<Case> cases = {
        {0, false, 0, 0},          {1, true, 1, 1},   {2, true, 2, 2},  {3, false, 4, 4},
        {5, false, 8, 4},          {6, false, 8, 8},  {7, false, 8, 8}, {1024, true, 1024, 1024},
        {1025, false, 2048, 1024}, {-4, false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Maths::IsPowerOfTwo(c.v), c.isPow) << c.v;
        EXPECT_EQ(Maths::NextPowerOfTwo(c.v), c.next) << c.v;
        EXPECT_EQ(Maths::ClosestPowerOfTwo(c.v), c.closest) << c.v;
    }
}

TEST(MathScalar, GammaCurveRoundTrips) {
    EXPECT_NEAR(Maths::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Maths::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Maths::GammaToLinearSpace(0.0f), 0.0f);
    EXPECT_NEAR(Maths::GammaToLinearSpace(1.0f), 1.0f, 1e-6f);
    // Adding 0.05 repeatedly gathers rounding error and may miss 1 exactly, so that end has its
    // own check above.
    for (float v = 0.0f; v <= 1.0f; v += 0.05f)
        EXPECT_NEAR(Maths::LinearToGammaSpace(Maths::GammaToLinearSpace(v)), v, 1e-5f);
}

TEST(MathScalar, PerlinNoiseIsBoundedSmoothAndDeterministic) {
    // The limits start at the wrong ends so that the first sample replaces them.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // Steps of 0.37 and 0.41 land at varied places within the lattice cells, and starting
            // at -50 covers negative coordinates.
            const float x = -50.0f + static_cast<float>(i) * 0.37f;
            const float y = -50.0f + static_cast<float>(j) * 0.41f;
            const float n = Maths::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Maths::PerlinNoise(x, y));
            // Nearby points give nearby values.
            ASSERT_NEAR(n, Maths::PerlinNoise(x + 0.001f, y), 0.01f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    // Not a constant.
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    // At whole coordinates gradient noise is zero, which maps to the middle of the 0..1 range.
    EXPECT_FLOAT_EQ(Maths::PerlinNoise(3.0f, 4.0f), 0.5f);
}

} // namespace
