/*
 * Builds a frame in one allocation, high length byte first: a body of 300 bytes (012C in hex)
 * starts with 01 2C. An empty body gives 00 00, the end-of-connection frame.
 */
#include "net/Frame.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace net {

ByteArray BuildFrame(std::span<const std::uint8_t> body) {
    if (body.size() > kMaxFrameBody) {
        throw std::length_error("a message body of " + std::to_string(body.size()) +
                                " bytes does not fit in one frame (at most " + std::to_string(kMaxFrameBody) +
                                " bytes)");
    }
    ByteArray frame(kFrameHeaderSize + body.size());
    frame[0] = static_cast<std::uint8_t>(body.size() >> 8);
    frame[1] = static_cast<std::uint8_t>(body.size() & 0xff);
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (!body.empty()) {
        std::memcpy(frame.data() + kFrameHeaderSize, body.data(), body.size());
    }
    return frame;
}

} // namespace net
