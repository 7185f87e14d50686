// FrameReader: frames reassembled from any split of the stream, the zero-length end, and the
// frame builder's length bytes and limit.
#include "net/Frame.h"
#include "net/FrameReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using net::ByteArray;
using net::FrameReader;

// Checks how length-prefixed frames are cut out of a byte stream, and how they are built. The
// caller writes into the reader's own NextBuffer(), reports the number of bytes with Commit(), and
// after Result::Frame must call TakeBody() before committing again. Feed() runs this cycle over a
// whole stream in chosen piece sizes and gathers the bodies, the end flag and the bytes used in a
// Decoded. The remaining tests work the reader by hand or look at the output of net::BuildFrame().
struct Decoded {
    std::vector<ByteArray> frames;
    bool ended = false;
    std::size_t consumed = 0;
};

// Feeds the stream in pieces of the given sizes (cycled), each at most what the reader asks for.
Decoded Feed(const ByteArray& stream, const std::vector<std::size_t>& pieces) {
    FrameReader reader;
    Decoded out;
    std::size_t at = 0;
    std::size_t turn = 0;
    while (at < stream.size() && !out.ended) {
        auto next = reader.NextBuffer();
        // The smallest limit wins. With pieces {7, 1, 100} the first turn offers 7 bytes but
        // copies 2, since the reader first asks for the length alone. Pieces must be non-empty and
        // above zero: Commit(0) throws.
        std::size_t n = std::min({pieces[turn++ % pieces.size()], next.size(), stream.size() - at});
        std::memcpy(next.data(), stream.data() + at, n);
        at += n;
        switch (reader.Commit(n)) {
        case FrameReader::Result::More:
            break;
        case FrameReader::Result::Frame:
            out.frames.push_back(reader.TakeBody());
            break;
        case FrameReader::Result::End:
            out.ended = true;
            break;
        }
    }
    out.consumed = at;
    return out;
}

ByteArray Body(std::size_t size, std::uint8_t seed) {
    ByteArray b(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The cast wraps at 256, so long bodies repeat their pattern, while different seeds keep
        // bodies distinguishable.
        b[i] = static_cast<std::uint8_t>(seed + i);
    }
    return b;
}

TEST(FrameReader, ReassemblesFramesFromAnySplit) {
    std::vector<ByteArray> bodies = {Body(300, 1), Body(1, 2), Body(65535, 3), Body(2, 4)};
    ByteArray stream;
    for (auto& b : bodies) {
        ByteArray f = net::BuildFrame(b);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Size 1 splits even the two length bytes, and 65537 could hold the largest frame whole.
    const std::vector<std::vector<std::size_t>> splits = {{1}, {2}, {3}, {7, 1, 100}, {65537}, {1, 65535}};
    for (auto& split : splits) {
        Decoded d = Feed(stream, split);
        EXPECT_FALSE(d.ended);
        ASSERT_EQ(d.frames.size(), bodies.size()) << "split starting " << split[0];
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(d.frames[i], bodies[i]);
        }
    }
}

TEST(FrameReader, AsksForExactlyTheRestOfTheFrame) {
    FrameReader reader;
    EXPECT_TRUE(reader.AtFrameStart());
    EXPECT_EQ(reader.NextBuffer().size(), 2u);
    reader.NextBuffer()[0] = 0x01;
    EXPECT_EQ(reader.Commit(1), FrameReader::Result::More);
    EXPECT_FALSE(reader.AtFrameStart());
    EXPECT_EQ(reader.NextBuffer().size(), 1u);
    // Big-endian: 0x01 * 256 + 0x2C = 300, the body size asked for next.
    reader.NextBuffer()[0] = 0x2C;
    EXPECT_EQ(reader.Commit(1), FrameReader::Result::More);
    EXPECT_TRUE(reader.InBody());
    EXPECT_EQ(reader.NextBuffer().size(), 300u); // never past the frame
    EXPECT_EQ(reader.Commit(299), FrameReader::Result::More);
    EXPECT_EQ(reader.NextBuffer().size(), 1u);
    EXPECT_EQ(reader.Commit(1), FrameReader::Result::Frame);
    EXPECT_EQ(reader.TakeBody().size(), 300u);
    EXPECT_TRUE(reader.AtFrameStart());
}

TEST(FrameReader, ZeroLengthEndsAndStopsReading) {
    ByteArray stream = net::BuildFrame(Body(3, 9));
    stream.insert(stream.end(), {0x00, 0x00, 0x00, 0x05, 1, 2, 3, 4, 5});
    Decoded d = Feed(stream, {1});
    EXPECT_TRUE(d.ended);
    ASSERT_EQ(d.frames.size(), 1u);
    // 7 is 2 length bytes, 3 body bytes and the 2 zero bytes.
    EXPECT_EQ(d.consumed, 7u); // nothing after the zero-length frame is taken
}

TEST(FrameReader, MisuseThrows) {
    FrameReader reader;
    EXPECT_THROW(reader.Commit(0), std::out_of_range);
    EXPECT_THROW(reader.Commit(3), std::out_of_range);
    EXPECT_THROW(reader.TakeBody(), std::logic_error);
    reader.NextBuffer()[0] = 0;
    reader.NextBuffer()[1] = 0;
    reader.Commit(2);
    // After the zero-length end the reader is back at a length: 0, 1 announces a one-byte body.
    reader.NextBuffer()[0] = 0;
    reader.NextBuffer()[1] = 1;
    reader.Commit(2);
    reader.NextBuffer()[0] = 7;
    ASSERT_EQ(reader.Commit(1), FrameReader::Result::Frame);
    EXPECT_THROW(reader.Commit(1), std::logic_error); // the body was not taken
}

TEST(Frame, LengthIsBigEndianAndBoundedBy65535) {
    ByteArray f = net::BuildFrame(Body(300, 0));
    ASSERT_EQ(f.size(), 302u);
    EXPECT_EQ(f[0], 0x01);
    EXPECT_EQ(f[1], 0x2C);
    ByteArray max = net::BuildFrame(Body(65535, 0));
    EXPECT_EQ(max[0], 0xFF);
    EXPECT_EQ(max[1], 0xFF);
    // 65536 no longer fits two length bytes.
    EXPECT_THROW(net::BuildFrame(Body(65536, 0)), std::length_error);
    // An empty body produces the same two bytes that a reader reports as the end.
    EXPECT_EQ(net::BuildFrame({}), (ByteArray{0, 0}));
}

} // namespace
