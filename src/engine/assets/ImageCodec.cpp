/*
 * Recognises, decodes and encodes PNG and JPEG data held in memory, leaving the compression work
 * to the stb libraries. Decode runs its checks from cheap to costly: signature, chunk layout for
 * PNG, dimensions from the header, and only then the pixels. It writes to the output image after
 * all of them have passed, so a refused file leaves the caller's image as it was. Both encoders
 * collect their output through AppendBytes.
 */
#include "engine/assets/ImageCodec.h"

#include <cstring>

// The one place the image library's code is compiled. Static linkage keeps its symbols from
// meeting the system's shared copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {
// Write callback for the encoders; context is the output vector. It must append, since an encoder
// may deliver its output in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// The decoder sizes its compressed-data buffer from the declared chunk lengths before it has read
// them, so a short file could make it take gigabytes. Every chunk must lie inside the bytes given.
bool PngChunksFit(const std::uint8_t* data, size_t size) {
    // Chunks start after the 8-byte signature, which Decode has already checked through Sniff.
    size_t pos = 8;
    while (pos + 12 <= size) {
        const size_t length = BigEndian32(data + pos);
        // The 12 bytes are the length, type and checksum fields around the data. The loop
        // condition guarantees that the subtraction can't wrap, whereas adding a huge length to
        // pos could overflow where size_t is 32 bits. A 13-byte first chunk moves pos from 8 to
        // 33.
        if (length > size - pos - 12) {
            return false;
        }
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) {
            return true;
        }
        pos += 12 + length;
    }
    return false;
}
} // namespace

ImageCodec::Kind ImageCodec::Sniff(const std::uint8_t* data, size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return Kind::Png;
    }
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return Kind::Jpeg;
    }
    return Kind::Unknown;
}

bool ImageCodec::Decode(const std::uint8_t* data, size_t size, Image& out) {
    const Kind kind = Sniff(data, size);
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (kind == Kind::Unknown || size > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    if (kind == Kind::Png && !PngChunksFit(data, size)) {
        return false;
    }
    int w = 0, h = 0, channels = 0;
    const int len = static_cast<int>(size);
    // Only the header is read here. The product is taken in long long because the pixel limit is
    // separate from the side limit: 16384 × 16384 passes the side test but is 2^28 pixels, over
    // the 2^25 allowed.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) {
        return false;
    }
    // The final 4 asks for RGBA output whatever the file holds; channels still receives the file's
    // own count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) {
        return false;
    }
    out.width = w;
    out.height = h;
    out.kind = kind;
    // Two channels are grey with alpha, four are RGBA.
    out.hasAlpha = channels == 2 || channels == 4;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

std::vector<std::uint8_t> ImageCodec::EncodePng(int width, int height, const std::uint8_t* rgbaTopDown) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || !rgbaTopDown) {
        return out;
    }
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgbaTopDown, width * 4)) {
        // A failed write may have appended some bytes already, and callers take an empty result as
        // failure.
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> ImageCodec::EncodeJpeg(int width, int height, const std::uint8_t* rgbaTopDown,
                                                 int quality) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || !rgbaTopDown) {
        return out;
    }
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgbaTopDown, quality)) {
        out.clear();
    }
    return out;
}

} // namespace engine
