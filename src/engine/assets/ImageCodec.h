#pragma once
// PNG and JPEG to and from 8-bit RGBA pixel rows. Rows here run top to bottom, as in the files;
// textures flip them (their row 0 is the bottom one).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ImageCodec {
public:
    enum class Kind { Unknown, Png, Jpeg };
    struct Image {
        int width = 0;
        int height = 0;
        Kind kind = Kind::Unknown;
        bool hasAlpha = false;          // the file had an alpha channel
        std::vector<std::uint8_t> rgba; // width × height × 4, top row first
    };

    // Largest side and pixel count accepted when decoding; larger images are refused before any
    // pixel memory is taken.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 1LL << 25;

    static Kind Sniff(const std::uint8_t* data, size_t size);
    // False for anything that is not a well-formed PNG or JPEG within the size limit.
    static bool Decode(const std::uint8_t* data, size_t size, Image& out);
    // Empty on failure.
    static std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgbaTopDown);
    static std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::uint8_t* rgbaTopDown,
                                                int quality);
};

} // namespace engine
