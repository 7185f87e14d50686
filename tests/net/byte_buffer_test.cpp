// ByteBuffer: the byte encodings, round trips, and reads that the data cannot satisfy.
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Brimwork::ByteBuffer;
using net::ByteArray;

// Checks ByteBuffer in its two roles: made without data it writes, made from bytes it reads, and
// ToBytes() of a writer supplies the reader. One table pins the exact bytes of the encodings; the
// round trip then reads values in the order they were written, since the bytes carry no type
// marks. The other tests cover limits and misuse: missing data throws std::out_of_range, the wrong
// side or a closed buffer std::logic_error, and an overlong string std::length_error.
TEST(ByteBuffer, EncodesEachKind) {
    struct Case {
        const char* name;
        void (*write)(ByteBuffer&);
        ByteArray bytes;
    };
    // Byte order differs by kind: short, int and long put the low byte first, float and double the
    // high byte. So 1.0f, bits 0x3F800000, is written 3F 80 00 00. Strings have a 16-bit byte
    // count in front, byte blocks a 32-bit one, both low byte first.
    const Case cases[] = {
        {"byte", [](ByteBuffer& b) { b.WriteByte(0xAB); }, {0xAB}},
        {"int 1", [](ByteBuffer& b) { b.WriteInt(1); }, {0x01, 0x00, 0x00, 0x00}},
        {"int -2", [](ByteBuffer& b) { b.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"short", [](ByteBuffer& b) { b.WriteShort(0x1234); }, {0x34, 0x12}},
        {"long", [](ByteBuffer& b) { b.WriteLong(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"float 1.0", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"double 1.0", [](ByteBuffer& b) { b.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"string ab", [](ByteBuffer& b) { b.WriteString("ab"); }, {0x02, 0x00, 0x61, 0x62}},
        {"string utf-8",
         [](ByteBuffer& b) { b.WriteString("\xE4\xBD\xA0"); },
         {0x03, 0x00, 0xE4, 0xBD, 0xA0}},
        {"empty string", [](ByteBuffer& b) { b.WriteString(""); }, {0x00, 0x00}},
        {"bytes",
         [](ByteBuffer& b) {
             b.WriteBytes({9, 8});
         },
         {0x02, 0x00, 0x00, 0x00, 9, 8}},
        {"buffer", [](ByteBuffer& b) { b.WriteBuffer({7}); }, {0x01, 0x00, 0x00, 0x00, 7}},
    };
    for (const auto& c : cases) {
        ByteBuffer b;
        c.write(b);
        EXPECT_EQ(b.ToBytes(), c.bytes) << c.name;
    }
}

TEST(ByteBuffer, ReadsBackWhatWasWritten) {
    ByteBuffer w;
    w.WriteByte(200);
    w.WriteInt(std::numeric_limits<std::int32_t>::min());
    w.WriteShort(0xFFFE);
    w.WriteLong(-1234567890123LL);
    w.WriteFloat(-2.5f);
    w.WriteDouble(3.25);
    w.WriteString("hello");
    w.WriteBytes({1, 2, 3});
    // An empty block still writes its four count bytes, and ReadBuffer has to consume them for
    // Remaining() to reach 0.
    w.WriteBuffer({});
    w.Flush();

    ByteBuffer r(w.ToBytes());
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_EQ(r.ReadInt(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.ReadShort(), 0xFFFE); // unsigned
    EXPECT_EQ(r.ReadLong(), -1234567890123LL);
    EXPECT_EQ(r.ReadFloat(), -2.5f);
    EXPECT_EQ(r.ReadDouble(), 3.25);
    EXPECT_EQ(r.ReadString(), "hello");
    EXPECT_EQ(r.ReadBytes(), (ByteArray{1, 2, 3}));
    EXPECT_EQ(r.ReadBuffer(), ByteArray{});
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteBuffer, StringsUpTo65535BytesRoundTripAndLongerAreRefused) {
    // The sizes lie around the sign bit of a 16-bit count: 32768 is stored as 00 80 and would turn
    // negative if read as a signed short. 65535, stored as FF FF, is the largest count that fits.
    for (std::size_t size : {32767u, 32768u, 65535u}) {
        std::string text(size, 'x');
        ByteBuffer w;
        w.WriteString(text);
        ByteArray bytes = w.ToBytes();
        EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(size & 0xff));
        EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(size >> 8));
        ByteBuffer r(bytes);
        EXPECT_EQ(r.ReadString(), text) << size;
    }
    ByteBuffer w;
    EXPECT_THROW(w.WriteString(std::string(65536, 'y')), std::length_error);
    EXPECT_TRUE(w.ToBytes().empty()); // nothing half-written
}

TEST(ByteBuffer, HostileCountsAreErrorsNotAllocations) {
    struct Case {
        const char* name;
        ByteArray data;
        void (*read)(ByteBuffer&);
    };
    // A count has to be checked against the bytes left before it sizes anything. FF FF FF FF is -1
    // as a signed int, and FF FF FF 7F announces 2147483647 bytes with a single one behind it.
    const Case cases[] = {
        {"int short of bytes", {1, 2, 3}, [](ByteBuffer& b) { b.ReadInt(); }},
        {"long short of bytes", {1, 2, 3, 4, 5, 6, 7}, [](ByteBuffer& b) { b.ReadLong(); }},
        {"double short of bytes", {1}, [](ByteBuffer& b) { b.ReadDouble(); }},
        {"byte of nothing", {}, [](ByteBuffer& b) { b.ReadByte(); }},
        {"string longer than data", {0xFF, 0xFF, 'a'}, [](ByteBuffer& b) { b.ReadString(); }},
        {"string prefix cut", {0x01}, [](ByteBuffer& b) { b.ReadString(); }},
        {"negative bytes count", {0xFF, 0xFF, 0xFF, 0xFF}, [](ByteBuffer& b) { b.ReadBytes(); }},
        {"huge bytes count", {0xFF, 0xFF, 0xFF, 0x7F, 1}, [](ByteBuffer& b) { b.ReadBytes(); }},
        {"buffer count past end", {0x05, 0, 0, 0, 1, 2}, [](ByteBuffer& b) { b.ReadBuffer(); }},
    };
    for (const auto& c : cases) {
        ByteBuffer b(c.data);
        std::size_t before = b.Remaining();
        EXPECT_THROW(c.read(b), std::out_of_range) << c.name;
        // This matters most for counted reads: in {5, 0, 0, 0, 1, 2} the count itself is readable,
        // yet after the failure all six bytes must still remain.
        EXPECT_EQ(b.Remaining(), before) << c.name << ": a failed read consumed bytes";
    }
}

TEST(ByteBuffer, WrongSideAndClosedBuffersThrow) {
    ByteBuffer writer;
    EXPECT_TRUE(writer.CanWrite());
    EXPECT_THROW(writer.ReadInt(), std::logic_error);

    ByteBuffer reader(ByteArray{1, 0, 0, 0});
    EXPECT_THROW(reader.WriteInt(1), std::logic_error);
    // ToBytes() works on a reader too and does not move its position, as the ReadInt() that
    // follows still starts at the first byte.
    EXPECT_EQ(reader.ToBytes(), (ByteArray{1, 0, 0, 0}));
    EXPECT_EQ(reader.ReadInt(), 1);

    // No data and empty data are different things, and the choice between them fixes the buffer's
    // role.
    ByteBuffer noData(std::nullopt); // without data: a writer
    EXPECT_TRUE(noData.CanWrite());
    ByteBuffer emptyData(ByteArray{}); // empty data: a reader with nothing to read
    EXPECT_TRUE(emptyData.CanRead());
    EXPECT_THROW(emptyData.ReadByte(), std::out_of_range);

    writer.WriteInt(5);
    writer.Close();
    // A second Close() is allowed and does nothing more, whereas ToBytes() and both directions
    // throw from then on.
    writer.Close();
    EXPECT_THROW(writer.WriteInt(1), std::logic_error);
    EXPECT_THROW(writer.ToBytes(), std::logic_error);
    EXPECT_THROW(writer.ReadInt(), std::logic_error);
}

TEST(ByteBuffer, FloatsKeepSpecialValues) {
    ByteBuffer w;
    w.WriteFloat(std::numeric_limits<float>::infinity());
    w.WriteDouble(std::nan(""));
    w.WriteFloat(-0.0f);
    ByteBuffer r(w.ToBytes());
    // Equality would not do here: NaN is unequal to itself, and -0.0f equals 0.0f, so the sign bit
    // is tested directly.
    EXPECT_TRUE(std::isinf(r.ReadFloat()));
    EXPECT_TRUE(std::isnan(r.ReadDouble()));
    EXPECT_TRUE(std::signbit(r.ReadFloat()));
}

} // namespace
