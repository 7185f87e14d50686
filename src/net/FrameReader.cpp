/*
 * Alternates between two states, length and body, each filled by as many partial reads as it
 * takes. The caller loops: read into NextBuffer, pass the count to Commit, and on Frame call
 * TakeBody before anything else is committed.
 */
#include "net/FrameReader.h"

#include <stdexcept>
#include <utility>

#include "net/Frame.h"

namespace net {

std::span<std::uint8_t> FrameReader::NextBuffer() {
    if (inBody_) {
        return std::span<std::uint8_t>(body_.buffer).subspan(static_cast<std::size_t>(body_.bytesRead));
    }
    return std::span<std::uint8_t>(header_.buffer).subspan(static_cast<std::size_t>(header_.bytesRead));
}

FrameReader::Result FrameReader::Commit(std::size_t count) {
    if (bodyReady_) {
        throw std::logic_error("FrameReader: the completed body was not taken");
    }
    if (count == 0 || count > NextBuffer().size()) {
        throw std::out_of_range("FrameReader: read count outside the requested buffer");
    }
    // The header bytes 01 2C give a length of 300, and a body buffer of that size is then set up.
    // If only 01 arrives, the next buffer is the one byte still needed.
    if (!inBody_) {
        header_.bytesRead += static_cast<int>(count);
        if (header_.bytesRead < RecvHeaderState::BufferSize) {
            return Result::More;
        }
        std::uint16_t length = ReadFrameLength(header_.buffer.data());
        // Reset before the length is judged, so the reader stands at a frame start after End too.
        header_ = RecvHeaderState{};
        if (length == 0) {
            return Result::End;
        }
        body_.BufferSize = length;
        body_.buffer.assign(length, 0);
        body_.bytesRead = 0;
        inBody_ = true;
        return Result::More;
    }
    body_.bytesRead += static_cast<int>(count);
    if (body_.bytesRead < body_.BufferSize) {
        return Result::More;
    }
    bodyReady_ = true;
    return Result::Frame;
}

ByteArray FrameReader::TakeBody() {
    if (!bodyReady_) {
        throw std::logic_error("FrameReader: no completed body");
    }
    ByteArray body = std::move(body_.buffer);
    // A fresh state replaces the moved-from buffer and its counters.
    body_ = RecvBodyState{};
    inBody_ = false;
    bodyReady_ = false;
    return body;
}

} // namespace net
