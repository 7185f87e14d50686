// fuzz-links: vkta_net
// ByteBuffer readers over hostile data: the first bytes choose the reads, the rest is the buffer.
// A read either succeeds within the data or throws std::out_of_range; nothing reads past the end or
// allocates more than the data holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "net/ByteBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::size_t ops = 1 + data[0] % 16;
    if (size < 1 + ops) {
        return 0;
    }
    const std::uint8_t* program = data + 1;
    Brimwork::ByteBuffer buffer(net::ByteArray(data + 1 + ops, data + size));
    std::size_t total = size - 1 - ops;
    for (std::size_t i = 0; i < ops; ++i) {
        std::size_t before = buffer.Remaining();
        try {
            switch (program[i] % 10) {
            case 0:
                buffer.ReadByte();
                break;
            case 1:
                buffer.ReadInt();
                break;
            case 2:
                buffer.ReadShort();
                break;
            case 3:
                buffer.ReadLong();
                break;
            case 4:
                buffer.ReadFloat();
                break;
            case 5:
                buffer.ReadDouble();
                break;
            case 6: {
                std::string s = buffer.ReadString();
                if (s.size() > total) {
                    std::abort();
                }
                break;
            }
            case 7: {
                net::ByteArray b = buffer.ReadBytes();
                if (b.size() > total) {
                    std::abort();
                }
                break;
            }
            case 8:
                buffer.ReadBuffer();
                break;
            case 9: {
                if (buffer.ToBytes().size() != total) {
                    std::abort();
                }
                break;
            }
            }
        } catch (const std::out_of_range&) {
            if (buffer.Remaining() != before) {
                std::abort(); // a failed read consumed bytes
            }
        }
        if (buffer.Remaining() > before) {
            std::abort();
        }
    }
    return 0;
}
