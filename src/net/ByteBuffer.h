#pragma once
// The scripts' byte buffer for building and reading message bodies field by field. Made empty it
// writes; made over bytes it reads them from the start. Integers are little-endian, floats and
// doubles big-endian; strings carry a 16-bit byte count and bytes a 32-bit one. Every read checks
// its size against the bytes left and throws std::out_of_range rather than reading past the end or
// allocating what the data cannot hold; using the wrong side, or a closed buffer, throws
// std::logic_error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/ByteArray.h"

namespace Brimwork {

class ByteBuffer {
public:
    static constexpr std::size_t kMaxStringBytes = 65535;

    ByteBuffer();
    // A reader over the data; without data, the same as the empty constructor.
    explicit ByteBuffer(std::optional<net::ByteArray> data);

    // Drops the stream, the writer and the reader; every later use throws.
    void Close();

    void WriteByte(std::uint8_t v);
    void WriteInt(std::int32_t v);
    void WriteShort(std::uint16_t v);
    void WriteLong(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // Throws std::length_error above kMaxStringBytes: the count would not fit its prefix.
    void WriteString(std::string_view v);
    void WriteBytes(const net::ByteArray& v);
    // A script byte buffer's bytes, written as bytes.
    void WriteBuffer(const net::ByteArray& buffer);

    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    std::uint16_t ReadShort();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // The prefix is read as unsigned, so every string that can be written reads back.
    std::string ReadString();
    net::ByteArray ReadBytes();
    // The bytes as a new script byte buffer.
    net::ByteArray ReadBuffer();

    // A copy of the whole stream.
    net::ByteArray ToBytes();
    void Flush();

    bool CanWrite() const { return writer; }
    bool CanRead() const { return reader; }
    // Bytes not read yet (reader side).
    std::size_t Remaining() const;

private:
    void Append(const void* data, std::size_t size);
    void AppendReversed(const void* data, std::size_t size);
    const std::uint8_t* Take(std::size_t size, const char* what);
    void CheckWriter(const char* what) const;
    void CheckReader(const char* what) const;

    net::ByteArray stream;
    std::size_t position = 0; // read position
    bool open = true;
    bool writer = false;
    bool reader = false;
};

} // namespace Brimwork
