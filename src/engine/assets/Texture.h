#pragma once
// Base of 2D textures and render textures: size and sampling state as data. Uploads to a device
// are counted, not performed.
#include <string>

#include "engine/assets/Asset.h"
#include "engine/math/Vec2.h"

namespace engine {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture : public Asset {
public:
    Texture();
    explicit Texture(std::string name);
    ~Texture() override;
    std::string typeName() const override { return "Texture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 texelSize() const;

    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }
    int anisoLevel() const { return anisoLevel_; }
    void setAnisoLevel(int level) { anisoLevel_ = level; }

    // Setting wrapMode sets both axes; reading it gives the horizontal one.
    TextureWrapMode wrapMode() const { return wrapModeU_; }
    void setWrapMode(TextureWrapMode mode) { wrapModeU_ = wrapModeV_ = mode; }
    TextureWrapMode wrapModeU() const { return wrapModeU_; }
    TextureWrapMode wrapModeV() const { return wrapModeV_; }
    void setWrapModeU(TextureWrapMode mode) { wrapModeU_ = mode; }
    void setWrapModeV(TextureWrapMode mode) { wrapModeV_ = mode; }

    // 1 without a mip chain; else one level per halving down to 1 × 1.
    virtual int mipmapCount() const { return 1; }

    // Maps a texel coordinate outside [0, size) into it the way the wrap mode samples.
    static int WrapCoord(int c, int size, TextureWrapMode mode);

protected:
    Texture(const Texture& other);
    int width_ = 0;
    int height_ = 0;

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapModeU_ = TextureWrapMode::Repeat;
    TextureWrapMode wrapModeV_ = TextureWrapMode::Repeat;
    int anisoLevel_ = 1;
};

} // namespace engine
