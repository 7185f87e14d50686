#pragma once
// Minimap sizes are cut to whole numbers (truncated toward zero) from map and layout sizes; a size
// that is not a finite number in the integer range is an error, never a wrapped value.
#include <cmath>
#include <stdexcept>
#include <string>

namespace minimap {

inline int Whole(float v, const char* what) {
    if (!std::isfinite(v) || v >= 2147483648.0f || v <= -2147483904.0f) {
        throw std::out_of_range(std::string("minimap: ") + what + " is not a whole-number size: " +
                                std::to_string(v));
    }
    return static_cast<int>(v);
}

} // namespace minimap
