#pragma once
// The game server's frame: a 16-bit big-endian body length, then the body. A frame of length 0 ends
// the connection, so an empty body cannot be sent as a message.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/ByteArray.h"

namespace net {

inline constexpr std::size_t kMaxFrameBody = 65535;
inline constexpr std::size_t kFrameHeaderSize = 2;

// The length bytes followed by the body, in one buffer. Throws std::length_error for a body longer
// than kMaxFrameBody: its length would wrap and the peer would read garbage.
ByteArray BuildFrame(std::span<const std::uint8_t> body);

inline std::uint16_t ReadFrameLength(const std::uint8_t* header) {
    return static_cast<std::uint16_t>((header[0] << 8) | header[1]);
}

} // namespace net
