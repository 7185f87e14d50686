#pragma once
// Rectangle and byte-array helpers shared by the map and the TCP client. The byte helpers take the
// slice as (startIndex, count) and raise std::out_of_range when it does not lie inside the array,
// so a bad frame header can never read past a buffer.
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"

namespace Ostrel {

class Ex {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The smallest rectangle covering both. Named with a trailing underscore because "union" is a
    // C++ keyword.
    static engine::Rect union_(const engine::Rect& rect, const engine::Rect& other);

    // The `count` bytes from `startIndex` on, last first.
    static Bytes Reverse(const Bytes& byteArray, int startIndex, int count);
    // The `count` bytes from `startIndex` on, in order.
    static Bytes SubArray(const Bytes& byteArray, int startIndex, int count);
    // Between the machine's byte order and big-endian: Reverse on little-endian machines,
    // SubArray on big-endian ones.
    static Bytes ReverseForBigEndian(const Bytes& byteArray, int startIndex, int count);

    // Raises std::out_of_range unless [startIndex, startIndex + count) lies inside [0, size).
    static void CheckSlice(std::size_t size, long long startIndex, long long count);
};

} // namespace Ostrel
