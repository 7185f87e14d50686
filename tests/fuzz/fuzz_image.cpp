// PNG/JPEG bytes into a texture: bad data leaves the texture as it was; good data gives a texture
// whose size matches its pixels and that encodes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/assets/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Texture2D t(2, 2);
    if (!t.LoadImage(data, size)) {
        if (t.width() != 2 || t.height() != 2) {
            std::abort();
        }
        return 0;
    }
    if (t.GetPixels32().size() != static_cast<std::size_t>(t.width()) * t.height()) {
        std::abort();
    }
    if (t.width() * t.height() <= 64 * 64 && t.EncodeToPNG().empty()) {
        std::abort();
    }
    return 0;
}
