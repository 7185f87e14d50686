/*
 * Checks conversion between float colours and 8-bit colours, then colour arithmetic, named colours
 * and HSV. Expected values are compared through the types' own operators, which for Color allow a
 * small error, so sums of decimal fractions need no exact match. Bytes are compared exactly.
 * Tables cover the rounding and hue cases, and failure messages name the input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "math_printers.h"

using engine::Color;
using engine::Color32;

namespace {

TEST(MathColor, To8BitClampsAndRoundsHalfToEven) {
    struct Case {
        float in;
        int expected;
    };
    // The value is clamped to 0..1, scaled by 255 and rounded: 0.999 gives 254.745 and so 255,
    // while 0.001 gives 0.255 and so 0. NaN fails every ordered comparison, so a clamp has to
    // treat it on purpose to reach 0.
    const std::vector<Case> cases = {
        {0.0f, 0},          {1.0f, 255},        {0.5f, 128}, // 127.5 rounds to the even 128
        {1.2f, 255},        {-0.1f, 0},         {0.25f, 64}, // 63.75
        {1.5f / 255.0f, 2}, {2.5f / 255.0f, 2},              // halves go to the even neighbour
        {0.999f, 255},      {0.001f, 0},        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        const Color32 k = Color(c.in, c.in, c.in, c.in);
        EXPECT_EQ(k.r, c.expected) << c.in;
        EXPECT_EQ(k.a, c.expected) << c.in;
    }
    EXPECT_EQ(Color32(Color(1.0f, 0.5f, 0.0f, 0.25f)), Color32(255, 128, 0, 64));
}

TEST(MathColor, From8BitDividesBy255AndRoundTrips) {
    const Color c = Color32(255, 128, 0, 51);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0.2f);
    // Dividing by 255 and scaling back can miss the whole number by a float error. Rounding must
    // absorb that for all 256 values, where cutting off the fraction could lose one.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        const Color32 k{b, b, b, b};
        EXPECT_EQ(Color32(Color(k)), k) << v;
    }
    EXPECT_NE(Color32(1, 2, 3, 4), Color32(1, 2, 3, 5));
}

TEST(MathColor, ArithmeticLerpAndEquality) {
    // The second alpha is given as 0 because a colour built from three numbers has alpha 1, and
    // addition includes alpha.
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f) + Color(0.1f, 0.1f, 0.1f, 0.0f), Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f) - Color(0.5f, 0.25f, 0.0f, 0.5f), Color(0.0f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Color(0.5f, 1.0f, 0.2f, 1.0f) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.25f, 0.5f, 0.1f, 0.5f));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f * Color::white(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Marks out the tolerance of equality: a difference of about 1e-7 still counts as equal, one
    // of 1e-4 does not.
    EXPECT_EQ(Color(0.2f, 0.2f, 0.2f), Color(0.2000001f, 0.2f, 0.2f));
    EXPECT_NE(Color(0.2f, 0.2f, 0.2f), Color(0.2001f, 0.2f, 0.2f));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);

    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), -3.0f), Color::black());
    // Unclamped, t = 2 goes past the end point: 0 + 2 * 0.5 = 1. The clamped calls above stop at
    // white for 3 and at black for -3.
    EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color(0.5f, 0, 0, 0), 2.0f), Color(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color::red().grayscale(), 0.299f);
    EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().r, 0.214041f, 1e-5f);
    // Only the three colour channels go through the curve; alpha 0.3 comes back as it went in.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.3f).linear().gamma(), Color(0.5f, 0.5f, 0.5f, 0.3f));
}

TEST(MathColor, NamedColours) {
    // Yellow is not the pure (1, 1, 0) mix: its green is below full and its blue is slightly above
    // zero.
    EXPECT_EQ(Color32(Color::yellow()), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color::gray(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::grey(), Color::gray());
    EXPECT_EQ(Color::clear(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color::black(), Color(0, 0, 0, 1));
    EXPECT_EQ(Color::cyan(), Color(0, 1, 1, 1));
    EXPECT_EQ(Color::magenta(), Color(1, 0, 1, 1));
    EXPECT_EQ(Color::blue(), Color(0, 0, 1, 1));
    EXPECT_EQ(Color::green(), Color(0, 1, 0, 1));
}

TEST(MathColor, HsvConversions) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn, so green is 1/3. For (0.5, 0.25, 0.25), v is the largest
    // channel, 0.5, and s is (0.5 - 0.25) / 0.5 = 0.5. Greys and black have no hue and report 0.
    const std::vector<Case> cases = {
        {Color::red(), 0.0f, 1.0f, 1.0f},
        {Color::green(), 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::blue(), 2.0f / 3.0f, 1.0f, 1.0f},
        {Color::cyan(), 0.5f, 1.0f, 1.0f},
        {Color::magenta(), 5.0f / 6.0f, 1.0f, 1.0f},
        {Color(0.5f, 0.25f, 0.25f), 0.0f, 0.5f, 0.5f},
        {Color::gray(), 0.0f, 0.0f, 0.5f},
        {Color::black(), 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // None of these is a possible result, so an output left unwritten fails the check.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f) << ::testing::PrintToString(c.rgb);
        EXPECT_NEAR(s, c.s, 1e-6f) << ::testing::PrintToString(c.rgb);
        EXPECT_NEAR(v, c.v, 1e-6f) << ::testing::PrintToString(c.rgb);
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb);
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red()); // hue wraps
    // With zero saturation each channel equals v. A v above 1 is kept by default; passing false
    // limits it to 1.
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.0f, 2.0f), Color(2, 2, 2, 1));
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.0f, 2.0f, false), Color::white());
}

} // namespace
