/*
 * Turns floating-point numbers into fixed-point text by rounding decimal digits, not binary
 * values. Format handles NaN and infinities, then has std::to_chars produce the shortest
 * round-trip digits, which FormatScientific cuts, rounds and pads as a string. Both public
 * overloads share this path, each with its own type, because a float widened to double would have
 * different shortest digits.
 */
#include "engine/math/MathsFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

constexpr int kMaxDecimals = 99;

// text is the shortest scientific form of a finite value, e.g. "-2.675e+00".
std::string FormatScientific(std::string_view text, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto ePos = text.find('e');
    const std::string_view mantissa = text.substr(0, ePos);
    const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());

    // value = 0.d1 d2 d3 ... x 10^(exponent + 1)
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;

    // Digits kept: those before the decimal point plus the wanted decimals.
    const long kept = static_cast<long>(exponent) + 1 + decimals;
    std::string integerDigits; // the result times 10^decimals, as decimal digits
    bool roundUp = false;
    // A negative count means the value is below a tenth of the last place, so it becomes zero
    // without rounding. A count of 0 still looks at the first digit: 0.5 at no decimals gives 1.
    if (kept >= 0) {
        const auto k = static_cast<std::size_t>(kept);
        if (k <= digits.size()) {
            integerDigits = digits.substr(0, k);
            // One digit decides, since an exact half also rounds away from zero.
            roundUp = k < digits.size() && digits[k] >= '5';
        } else {
            integerDigits = digits + std::string(k - digits.size(), '0');
        }
    }
    if (integerDigits.empty())
        integerDigits.push_back('0');
    if (roundUp) {
        bool carry = true;
        for (std::size_t i = integerDigits.size(); carry && i > 0; --i) {
            char& d = integerDigits[i - 1];
            carry = d == '9';
            d = carry ? '0' : static_cast<char>(d + 1);
        }
        // All digits were 9 and are now 0, so the number grows by one: 9.99 at one decimal goes
        // from "99" to "100", printed as 10.0.
        if (carry)
            integerDigits = "1" + integerDigits;
    }
    // At least one digit before the point, and no superfluous leading zeros.
    const auto minLength = static_cast<std::size_t>(decimals) + 1;
    // 0.05 at two decimals holds just "5" here and is padded to "005", which gives 0.05.
    if (integerDigits.size() < minLength)
        integerDigits = std::string(minLength - integerDigits.size(), '0') + integerDigits;
    std::size_t lead = 0;
    while (integerDigits.size() - lead > minLength && integerDigits[lead] == '0')
        ++lead;
    if (lead > 0)
        integerDigits = integerDigits.substr(lead);

    // Tested after rounding, so that -0.001 at two decimals prints 0.00.
    const bool allZero = integerDigits.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !allZero)
        out += '-';
    const std::size_t pointAt = integerDigits.size() - static_cast<std::size_t>(decimals);
    out.append(integerDigits, 0, pointAt);
    if (decimals > 0) {
        out += '.';
        out.append(integerDigits, pointAt, std::string::npos);
    }
    return out;
}

template <typename T> std::string Format(T value, int decimals) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision argument, to_chars writes the fewest digits that read back as the same
    // T, independent of locale.
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
    if (res.ec != std::errc())
        return "NaN";
    return FormatScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), decimals);
}

} // namespace

std::string FormatFixed(double value, int decimals) {
    return Format(value, decimals);
}

std::string FormatFixed(float value, int decimals) {
    return Format(value, decimals);
}

} // namespace engine
