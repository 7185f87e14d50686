#pragma once
// Reassembles frames from whatever pieces the socket delivers. The reader asks for exactly the bytes
// it still needs (the rest of the length, then the rest of the body), so each body lands in a buffer
// of exactly its size and nothing past the frame is ever read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/ByteArray.h"

namespace net {

// The length being read.
struct RecvHeaderState {
    static constexpr int BufferSize = 2;
    std::array<std::uint8_t, BufferSize> buffer{};
    int bytesRead = 0;
};

// The body being read: BufferSize is the frame's length.
struct RecvBodyState {
    int BufferSize = 0;
    ByteArray buffer;
    int bytesRead = 0;
};

class FrameReader {
public:
    enum class Result {
        More,  // the frame is not complete yet
        Frame, // a body is complete: TakeBody()
        End,   // a frame of length 0: the peer ends the connection
    };

    // Where the next read goes; never empty while reading.
    std::span<std::uint8_t> NextBuffer();
    // Counts `count` bytes (1 to NextBuffer().size()) just read into NextBuffer().
    Result Commit(std::size_t count);
    // The completed body; the reader then waits for the next frame's length.
    ByteArray TakeBody();

    // True while a body is being read (the length is complete).
    bool InBody() const { return inBody_; }
    // True when no frame is partly read.
    bool AtFrameStart() const { return !inBody_ && header_.bytesRead == 0; }

private:
    RecvHeaderState header_;
    RecvBodyState body_;
    bool inBody_ = false;
    bool bodyReady_ = false;
};

} // namespace net
