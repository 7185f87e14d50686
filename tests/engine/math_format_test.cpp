/*
 * Checks the text that FormatFixed gives for a number and a count of decimals. The rounding works
 * on the decimal text of the value rather than on its exact binary value, so float and double
 * tables are kept apart. Non-finite values give fixed words.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/math/MathsFormat.h"

using engine::FormatFixed;

namespace {

TEST(MathFormat, DoublesRoundHalfAwayFromZeroOnTheDecimalValue) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Halves move away from zero on both sides: 2.5 gives "3" and -0.5 gives "-1". A carry may add
    // a digit (9.995 to "10.00"), large values are written without an exponent, and a negative
    // count of decimals acts as 0.
    const std::vector<Case> cases = {
        {2.675, 2, "2.68"}, // the nearest double is 2.67499999...
        {1.005, 2, "1.01"},
        {0.125, 2, "0.13"},
        {-2.675, 2, "-2.68"},
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.001, 2, "0.00"}, // no minus on a zero result
        {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},
        {9.995, 2, "10.00"},
        {99.999, 2, "100.00"},
        {0.1 + 0.2, 2, "0.30"},
        {1234567.891, 2, "1234567.89"},
        {1e-10, 2, "0.00"},
        {1e20, 2, "100000000000000000000.00"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-0.5, 0, "-1"},
        {123.0, 0, "123"},
        {0.05, 1, "0.1"},
        {0.95, 1, "1.0"},
        {12.3456, 3, "12.346"},
        {7.0, 3, "7.000"},
        {3.14159, -1, "3"},
        {0.000123, 5, "0.00012"},
        {0.000125, 5, "0.00013"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
}

TEST(MathFormat, FloatsUseTheirOwnShortestText) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {0.125f, 2, "0.13"}, {1.005f, 2, "1.01"}, {2.675f, 2, "2.68"},   {0.1f, 5, "0.10000"},
        {-1.5f, 0, "-2"},    {0.01f, 2, "0.01"},  {100.0f, 2, "100.00"}, {1048576.0f / 1048576.0f, 2, "1.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
    // The same number widened to double shows the binary value's own digits.
    EXPECT_EQ(FormatFixed(static_cast<double>(1.005f), 2), "1.00");
}

TEST(MathFormat, NonFiniteValues) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<float>::infinity(), 2), "-Infinity");
}

} // namespace
