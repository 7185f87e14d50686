/*
 * Holds audio as interleaved floats, one value per channel in each frame, and fills them from PCM
 * WAV bytes or from the caller. The WAV path walks the chunks to find the format and the data,
 * checks that they agree, and only then allocates a clip and converts the samples. Reads and
 * writes take their offset in frames, not in single values.
 */
#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Builds the value byte by byte, lowest first, so the result depends neither on the machine's byte
// order nor on the alignment of p.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened before the shift, because a high byte shifted by 24 would not fit a
    // signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The caller may pass no error string, in which case the reason is dropped.
bool Fail(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return false;
}
} // namespace

// Raises a negative length to 0 and a channel count below 1 to 1, so the buffer size is never
// computed from a negative number. The clip starts silent.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : Asset(std::move(name)), samples_(lengthSamples < 0 ? 0 : lengthSamples),
      channels_(channels < 1 ? 1 : channels), frequency_(frequency) {
    data_.assign(static_cast<size_t>(samples_) * static_cast<size_t>(channels_), 0.0f);
}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > kMaxChannels || frequency <= 0 || lengthSamples < 0) {
        Log::Error("AudioClip.Create: invalid clip (" + std::to_string(lengthSamples) + " samples, " +
                   std::to_string(channels) + " channels, " + std::to_string(frequency) + " Hz).");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::uint8_t* data, size_t size,
                                              std::string* error) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    // The RIFF size field is often wrong in the wild; the chunks are walked within the real size.
    size_t pos = 12;
    bool haveFmt = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    // Eight bytes are the chunk's id and size, so the loop goes on only while a whole chunk header
    // is left.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        const size_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        // The loop condition ensures body <= size, so the subtraction cannot wrap, whereas adding
        // an untrusted chunkSize to body could on a 32-bit size_t.
        if (chunkSize > size - body) {
            Fail(error, std::string("chunk '") + std::string(reinterpret_cast<const char*>(chunk), 4) +
                            "' is truncated");
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the chunk.
            if (chunkSize < 16) {
                Fail(error, "format chunk too short");
                return nullptr;
            }
            const std::uint8_t* f = data + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible && chunkSize >= 40) {
                // The sub-format GUID starts with the plain format tag.
                format = U16(f + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = chunkSize;
            // The walk stops at the first data chunk, so a format chunk placed after it is not
            // seen.
            break;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFmt) {
        Fail(error, "no format chunk before the data");
        return nullptr;
    }
    if (!pcm) {
        Fail(error, "no data chunk");
        return nullptr;
    }
    if (format != kFormatPcm) {
        Fail(error, "format " + std::to_string(format) + " is not PCM");
        return nullptr;
    }
    // Checked, like the channel count below, before frameBytes is used as a divisor; together they
    // make it at least 1.
    if (bits != 8 && bits != 16) {
        Fail(error, std::to_string(bits) + "-bit samples are not supported");
        return nullptr;
    }
    // The upper limit on the rate lets it be cast to int without changing its value.
    if (channels < 1 || channels > kMaxChannels || rate == 0 || rate > 0x7FFFFFFF) {
        Fail(error, "bad channel count or sample rate");
        return nullptr;
    }
    // Stereo at 16 bits gives 2 * 2 = 4 bytes per frame. A block alignment of 0 is accepted as not
    // given.
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    if (blockAlign != 0 && blockAlign != frameBytes) {
        Fail(error, "block alignment does not match the sample layout");
        return nullptr;
    }
    if (pcmSize % frameBytes != 0) {
        Fail(error, "data ends inside a sample frame");
        return nullptr;
    }
    const size_t frames = pcmSize / frameBytes;
    if (frames > 0x7FFFFFFF) {
        Fail(error, "too many samples");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<int>(frames), channels,
                                            static_cast<int>(rate));
    clip->sourceBits_ = bits;
    const size_t values = frames * channels;
    for (size_t i = 0; i < values; ++i) {
        if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
            // about 0.992.
            clip->data_[i] = (static_cast<float>(pcm[i]) - 128.0f) / 128.0f;
        } else {
            // 16-bit samples are signed, so the raw bits are reinterpreted first: 0x8000 becomes
            // -32768 and then -1.
            const auto s = static_cast<std::int16_t>(U16(pcm + 2 * i));
            clip->data_[i] = static_cast<float>(s) / 32768.0f;
        }
    }
    return clip;
}

// The size of `out` sets how many values are wanted; it is not resized. In a stereo clip of 100
// frames, offset 90 starts at value 180, so 20 values are left and a vector of 50 keeps its last
// 30 unchanged.
bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    // An offset equal to the length is allowed: it copies nothing and still returns true.
    if (offsetSamples < 0 || offsetSamples > samples_) {
        return false;
    }
    const size_t start = static_cast<size_t>(offsetSamples) * channels_;
    const size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& values, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > samples_) {
        return false;
    }
    const size_t start = static_cast<size_t>(offsetSamples) * channels_;
    // Values that would run past the end are dropped; the clip neither grows nor wraps round to
    // its start.
    const size_t n = std::min(values.size(), data_.size() - start);
    std::copy_n(values.begin(), n, data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

} // namespace engine
