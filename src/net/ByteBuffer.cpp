/*
 * Encodes fields onto the end of one byte vector, or decodes them from its front by moving a read
 * position. The constructor fixes the side, and a buffer does not change sides later. Each write
 * method checks its side before it appends; the reads go through Take, which checks side and size
 * before it moves the position. Values must be read in the order and with the types they were
 * written in, because the stream holds no field tags.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Brimwork {
namespace {

// Append copies integers as they lie in memory, so the wire order is the host's order.
static_assert(std::endian::native == std::endian::little, "the encodings below assume a little-endian host");

// Copies through memcpy because a field can start at any offset, where a direct cast to T could be
// misaligned.
template <class T> T Load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Undoes AppendReversed: the bytes 3F 80 00 00 are turned into 00 00 80 3F, which loads as the
// float 1.0.
template <class T> T LoadReversed(const std::uint8_t* p) {
    std::uint8_t bytes[sizeof(T)];
    std::reverse_copy(p, p + sizeof(T), bytes);
    return Load<T>(bytes);
}

} // namespace

ByteBuffer::ByteBuffer() : writer(true) {}

// An empty array still counts as data: it makes a reader with nothing left, not a writer.
ByteBuffer::ByteBuffer(std::optional<net::ByteArray> data) {
    if (data) {
        stream = std::move(*data);
        reader = true;
    } else {
        writer = true;
    }
}

// Assigning a new vector drops the contents, and clearing both sides makes CanRead and CanWrite
// false. A second call changes nothing.
void ByteBuffer::Close() {
    open = false;
    writer = false;
    reader = false;
    stream = net::ByteArray();
    position = 0;
}

// Tests open first: Close also clears writer, so the other order would report a closed buffer as
// one made for reading.
void ByteBuffer::CheckWriter(const char* what) const {
    if (!open) {
        throw std::logic_error(std::string("ByteBuffer.") + what + ": the buffer is closed");
    }
    if (!writer) {
        throw std::logic_error(std::string("ByteBuffer.") + what + ": the buffer was made for reading");
    }
}

void ByteBuffer::CheckReader(const char* what) const {
    if (!open) {
        throw std::logic_error(std::string("ByteBuffer.") + what + ": the buffer is closed");
    }
    if (!reader) {
        throw std::logic_error(std::string("ByteBuffer.") + what + ": the buffer was made for writing");
    }
}

// The position test comes before the subtraction, which is unsigned and would wrap to a huge
// count. A writer gets 0.
std::size_t ByteBuffer::Remaining() const {
    return reader && position < stream.size() ? stream.size() - position : 0;
}

void ByteBuffer::Append(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    stream.insert(stream.end(), p, p + size);
}

// Walks from the last byte to the first, with i one above the index so that the unsigned counter
// can stop at 0.
void ByteBuffer::AppendReversed(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = size; i > 0; --i) {
        stream.push_back(p[i - 1]);
    }
}

// Returns a pointer into the stream, good only until the stream changes, so callers copy from it
// at once. Comparing size with the bytes left avoids a sum that could overflow, and a throw leaves
// the position where it was.
const std::uint8_t* ByteBuffer::Take(std::size_t size, const char* what) {
    CheckReader(what);
    std::size_t left = Remaining();
    if (size > left) {
        throw std::out_of_range(std::string("ByteBuffer.") + what + ": needs " + std::to_string(size) +
                                " bytes, " + std::to_string(left) + " left");
    }
    const std::uint8_t* p = stream.data() + position;
    position += size;
    return p;
}

void ByteBuffer::WriteByte(std::uint8_t v) {
    CheckWriter("WriteByte");
    stream.push_back(v);
}

// The value 1 is stored as 01 00 00 00.
void ByteBuffer::WriteInt(std::int32_t v) {
    CheckWriter("WriteInt");
    Append(&v, sizeof v);
}

void ByteBuffer::WriteShort(std::uint16_t v) {
    CheckWriter("WriteShort");
    Append(&v, sizeof v);
}

void ByteBuffer::WriteLong(std::int64_t v) {
    CheckWriter("WriteLong");
    Append(&v, sizeof v);
}

// The float 1.0 is 3F800000 in hex and is stored as 3F 80 00 00, the reverse of the integer order.
void ByteBuffer::WriteFloat(float v) {
    CheckWriter("WriteFloat");
    AppendReversed(&v, sizeof v);
}

void ByteBuffer::WriteDouble(double v) {
    CheckWriter("WriteDouble");
    AppendReversed(&v, sizeof v);
}

// The prefix counts bytes, not characters: "ab" becomes 02 00 61 62. The size is tested before
// anything is appended, so a refused string leaves the stream unchanged.
void ByteBuffer::WriteString(std::string_view v) {
    CheckWriter("WriteString");
    if (v.size() > kMaxStringBytes) {
        throw std::length_error("ByteBuffer.WriteString: " + std::to_string(v.size()) +
                                " bytes do not fit the 16-bit length (at most 65535)");
    }
    auto count = static_cast<std::uint16_t>(v.size());
    Append(&count, sizeof count);
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBytes(const net::ByteArray& v) {
    CheckWriter("WriteBytes");
    // ReadBytes takes the count as signed, so a larger one would come back negative.
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("ByteBuffer.WriteBytes: too many bytes for the 32-bit count");
    }
    auto count = static_cast<std::int32_t>(v.size());
    Append(&count, sizeof count);
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBuffer(const net::ByteArray& buffer) {
    WriteBytes(buffer);
}

std::uint8_t ByteBuffer::ReadByte() {
    return *Take(1, "ReadByte");
}

std::int32_t ByteBuffer::ReadInt() {
    return Load<std::int32_t>(Take(4, "ReadInt"));
}

std::uint16_t ByteBuffer::ReadShort() {
    return Load<std::uint16_t>(Take(2, "ReadShort"));
}

std::int64_t ByteBuffer::ReadLong() {
    return Load<std::int64_t>(Take(8, "ReadLong"));
}

float ByteBuffer::ReadFloat() {
    return LoadReversed<float>(Take(4, "ReadFloat"));
}

double ByteBuffer::ReadDouble() {
    return LoadReversed<double>(Take(8, "ReadDouble"));
}

std::string ByteBuffer::ReadString() {
    CheckReader("ReadString");
    std::size_t start = position;
    std::uint16_t count = Load<std::uint16_t>(Take(2, "ReadString"));
    if (count > Remaining()) {
        position = start; // a failed read consumes nothing
        // The position is back before the prefix here, so Remaining includes its 2 bytes and they
        // are subtracted for the message.
        throw std::out_of_range("ByteBuffer.ReadString: length " + std::to_string(count) + ", " +
                                std::to_string(Remaining() - 2) + " bytes left");
    }
    const std::uint8_t* p = Take(count, "ReadString");
    return std::string(reinterpret_cast<const char*>(p), count);
}

net::ByteArray ByteBuffer::ReadBytes() {
    CheckReader("ReadBytes");
    std::size_t start = position;
    std::int32_t count = Load<std::int32_t>(Take(4, "ReadBytes"));
    // The bytes FF FF FF FF give a count of -1, which is refused before the cast to an unsigned
    // size. Checking against the bytes left also keeps a false count from causing a large
    // allocation.
    if (count < 0 || static_cast<std::size_t>(count) > Remaining()) {
        position = start;
        throw std::out_of_range("ByteBuffer.ReadBytes: count " + std::to_string(count) + ", " +
                                std::to_string(Remaining() - 4) + " bytes left");
    }
    const std::uint8_t* p = Take(static_cast<std::size_t>(count), "ReadBytes");
    return net::ByteArray(p, p + count);
}

net::ByteArray ByteBuffer::ReadBuffer() {
    return ReadBytes();
}

// Works on both sides. A reader gets its full data, including bytes already read, and its position
// does not move.
net::ByteArray ByteBuffer::ToBytes() {
    if (!open) {
        throw std::logic_error("ByteBuffer.ToBytes: the buffer is closed");
    }
    Flush();
    return stream;
}

void ByteBuffer::Flush() {
    // Writes go straight into the stream; there is nothing held back to push out.
}

} // namespace Brimwork
