// WAV bytes from a bundle: a clip comes back only when every sample it holds was inside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/assets/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto clip = engine::AudioClip::FromWav("fuzz", data, size, &error);
    if (clip) {
        const std::size_t values = static_cast<std::size_t>(clip->samples()) * clip->channels();
        // Each sample takes at least one byte of the input.
        if (clip->data().size() != values || values > size) {
            std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
