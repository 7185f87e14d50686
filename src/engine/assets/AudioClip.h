#pragma once
// Sound as data: interleaved float samples in [-1, 1]. `samples` counts frames (one sample per
// channel each); length is samples / frequency seconds. Clips are read from RIFF/WAVE files with
// 8-bit (unsigned) or 16-bit (signed little-endian) PCM.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    // Most channels a clip may have.
    static constexpr int kMaxChannels = 16;

    AudioClip(std::string name, int lengthSamples, int channels, int frequency);
    ~AudioClip() override;
    std::string typeName() const override { return "AudioClip"; }

    // Null (with an error) for channels outside 1..kMaxChannels, frequency <= 0 or lengthSamples < 0.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // Null when the bytes are not a complete PCM WAVE file; `error` then says why.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::uint8_t* data, size_t size,
                                              std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::vector<std::uint8_t>& bytes,
                                              std::string* error = nullptr) {
        return FromWav(std::move(name), bytes.data(), bytes.size(), error);
    }

    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f;
    }
    // Bits per sample of the source file (0 when made in code).
    int sourceBits() const { return sourceBits_; }

    const std::vector<float>& data() const { return data_; }
    // Copies data starting at frame `offsetSamples` into `out` (as many values as fit or remain).
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    // Writes interleaved values starting at frame `offsetSamples`; values past the end are dropped.
    bool SetData(const std::vector<float>& values, int offsetSamples);

private:
    int samples_;
    int channels_;
    int frequency_;
    int sourceBits_ = 0;
    std::vector<float> data_;
};

} // namespace engine
