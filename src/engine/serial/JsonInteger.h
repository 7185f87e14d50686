#pragma once
// Reading a stored or received JSON number as an integer: only an integer that lies inside the
// range asked for is taken, so no float, huge or negative-where-unsigned value reaches a cast.
#include <cstdint>
#include <optional>

namespace engine {

template <class Json> std::optional<int64_t> JsonInteger(const Json& v, int64_t lo, int64_t hi) {
    if (v.is_number_unsigned()) {
        // Above the signed range nlohmann keeps the value unsigned only.
        const uint64_t u = v.template get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi) || (lo > 0 && u < static_cast<uint64_t>(lo))) {
            return std::nullopt;
        }
        return static_cast<int64_t>(u);
    }
    if (!v.is_number_integer()) {
        return std::nullopt;
    }
    const int64_t i = v.template get<int64_t>();
    if (i < lo || i > hi) {
        return std::nullopt;
    }
    return i;
}

} // namespace engine
