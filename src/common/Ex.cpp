/*
 * Joins rectangles by their outermost edges and copies byte slices forwards or backwards, with one
 * bounds check shared by the slice functions.
 */
#include "common/Ex.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace Ostrel {

engine::Rect Ex::union_(const engine::Rect& rect, const engine::Rect& other) {
    const float left = std::min(rect.xMin(), other.xMin());
    const float bottom = std::min(rect.yMin(), other.yMin());
    const float right = std::max(rect.xMax(), other.xMax());
    const float top = std::max(rect.yMax(), other.yMax());
    // Rect takes a size, not a far corner: x ranges 0 to 2 and 5 to 6 give left 0 and width 6.
    return engine::Rect(left, bottom, right - left, top - bottom);
}

void Ex::CheckSlice(std::size_t size, long long startIndex, long long count) {
    // Compares count with the room left instead of adding it to startIndex, so no sum can
    // overflow. The start is tested first, which keeps size - startIndex from wrapping. With size
    // 10 and start 8, count 2 passes and 3 raises; start 10 with count 0 is a valid empty slice.
    if (startIndex < 0 || count < 0 || static_cast<unsigned long long>(startIndex) > size ||
        static_cast<unsigned long long>(count) > size - static_cast<std::size_t>(startIndex)) {
        throw std::out_of_range("slice [" + std::to_string(startIndex) + ", +" + std::to_string(count) +
                                ") outside an array of " + std::to_string(size));
    }
}

Ex::Bytes Ex::Reverse(const Bytes& byteArray, int startIndex, int count) {
    CheckSlice(byteArray.size(), startIndex, count);
    const auto first = byteArray.begin() + startIndex;
    // A reverse iterator refers to the element before its base, so this begins at the last byte of
    // the slice: {1, 2, 3, 4} with start 1 and count 2 gives {3, 2}.
    return Bytes(std::make_reverse_iterator(first + count), std::make_reverse_iterator(first));
}

Ex::Bytes Ex::SubArray(const Bytes& byteArray, int startIndex, int count) {
    CheckSlice(byteArray.size(), startIndex, count);
    const auto first = byteArray.begin() + startIndex;
    return Bytes(first, first + count);
}

Ex::Bytes Ex::ReverseForBigEndian(const Bytes& byteArray, int startIndex, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        return Reverse(byteArray, startIndex, count);
    } else {
        return SubArray(byteArray, startIndex, count);
    }
}

} // namespace Ostrel
