#include "engine/assets/Texture.h"

#include "engine/render/RenderDevice.h"

namespace engine {

Texture::Texture() = default;
Texture::Texture(std::string name) : Asset(std::move(name)) {}
Texture::Texture(const Texture& other)
    : Asset(other), width_(other.width_), height_(other.height_), filterMode_(other.filterMode_),
      wrapModeU_(other.wrapModeU_), wrapModeV_(other.wrapModeV_), anisoLevel_(other.anisoLevel_) {}
Texture::~Texture() {
    if (RenderDevice* d = RenderDevice::Current()) {
        d->ForgetTexture(*this);
    }
}

Vec2 Texture::texelSize() const {
    return {width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f,
            height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f};
}

int Texture::WrapCoord(int c, int size, TextureWrapMode mode) {
    if (size <= 0) {
        return 0;
    }
    if (c >= 0 && c < size) {
        return c;
    }
    switch (mode) {
    case TextureWrapMode::Repeat: {
        const int m = c % size;
        return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
        // Period of two sizes: forwards, then backwards.
        const int period = 2 * size;
        int m = c % period;
        if (m < 0) {
            m += period;
        }
        return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
        // One mirrored copy on the negative side, then clamped.
        int m = c < 0 ? -c - 1 : c;
        return m >= size ? size - 1 : m;
    }
    case TextureWrapMode::Clamp:
    default:
        return c < 0 ? 0 : size - 1;
    }
}

} // namespace engine
