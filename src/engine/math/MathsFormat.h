#pragma once
// Numbers to fixed-point text ("0.00" style). Rounding works on the decimal value people see: the
// shortest text that reads back as the same number, rounded half away from zero. So 2.675 gives
// "2.68" although the double nearest to it lies just below.
#include <string>

namespace engine {

// decimals below 0 count as 0, above 99 as 99. NaN and infinities give "NaN", "Infinity" and "-Infinity". A
// result that rounds to zero carries no minus sign.
std::string FormatFixed(double value, int decimals);
// Uses the float's own shortest text (1.005f gives "1.01" at two decimals).
std::string FormatFixed(float value, int decimals);

} // namespace engine
