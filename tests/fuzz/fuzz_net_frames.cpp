// fuzz-links: vkta_net
// The frame decoder against a plain reference decode: the first input byte seeds the sizes of the
// pieces the stream arrives in, the rest is the stream. Every split must give the same frames, stop
// at a zero-length frame, and never ask for a read past the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/FrameReader.h"

namespace {

struct Reference {
    std::vector<net::ByteArray> frames;
    bool ended = false;
};

Reference Decode(const std::uint8_t* data, std::size_t size) {
    Reference out;
    std::size_t at = 0;
    while (size - at >= 2) {
        std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        at += 2;
        if (length == 0) {
            out.ended = true;
            return out;
        }
        if (size - at < length) {
            return out;
        }
        out.frames.emplace_back(data + at, data + at + length);
        at += length;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::uint32_t seed = data[0] * 2654435761u + 1;
    const std::uint8_t* stream = data + 1;
    std::size_t length = size - 1;

    net::FrameReader reader;
    Reference got;
    std::size_t at = 0;
    while (at < length && !got.ended) {
        auto next = reader.NextBuffer();
        if (next.empty()) {
            std::abort();
        }
        seed = seed * 1103515245u + 12345u;
        std::size_t piece = 1 + (seed >> 16) % 300;
        std::size_t n = piece < next.size() ? piece : next.size();
        if (n > length - at) {
            n = length - at;
        }
        std::memcpy(next.data(), stream + at, n);
        at += n;
        switch (reader.Commit(n)) {
        case net::FrameReader::Result::More:
            break;
        case net::FrameReader::Result::Frame:
            got.frames.push_back(reader.TakeBody());
            break;
        case net::FrameReader::Result::End:
            got.ended = true;
            break;
        }
    }
    Reference want = Decode(stream, length);
    if (got.ended != want.ended || got.frames != want.frames) {
        std::abort();
    }
    return 0;
}
