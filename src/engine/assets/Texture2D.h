#pragma once
// A 2D texture whose pixels live in memory. Row 0 is the bottom row; pixel (x, y) is at index
// x + width × y. Pixels are kept in the texture's own format, so 8-bit formats clamp and round
// what is written (round half to even of c × 255) and float formats keep it exactly.
//
// Reading a format with fewer channels fills the rest: RGB24 reads alpha 1, Alpha8 reads white
// with its alpha, RFloat reads (r, 0, 0, 1).
//
// Single-pixel access outside the texture wraps or clamps per axis with the wrap mode. Block
// access must lie inside the texture. A texture made unreadable by Apply refuses pixel access with
// an error.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"

namespace engine {

class RenderTexture;

enum class TextureFormat : int {
    Alpha8 = 1,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RFloat = 18,
    RGBAFloat = 20,
};

class Texture2D : public Texture {
public:
    // Largest side.
    static constexpr int kMaxSize = 16384;

    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
              bool linear = false);
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D&) = delete;
    ~Texture2D() override;
    std::string typeName() const override { return "Texture2D"; }

    static int BytesPerPixel(TextureFormat format);
    static bool IsFloatFormat(TextureFormat format);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int mipmapCount() const override;
    bool linear() const { return linear_; }
    bool isReadable() const { return readable_; }

    // --- Pixels. ---
    Color GetPixel(int x, int y) const;
    // Bilinear sample at normalised coordinates (texel centres at (i + 0.5) / size), wrapped per axis.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, Color color);
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // The whole texture from `colors` (at least width × height entries; extra ones are ignored).
    bool SetPixels(const std::vector<Color>& colors);
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    bool SetPixels32(const std::vector<Color32>& colors);
    bool SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colors);
    // The pixels in the format's own layout (float formats as native floats).
    const std::vector<std::uint8_t>& GetRawTextureData() const { return data_; }
    bool LoadRawTextureData(const std::vector<std::uint8_t>& bytes);

    // Sends the pixels to the device (counted). makeNoLongerReadable drops CPU access afterwards.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int uploadCount() const { return uploadCount_; }

    // New size (and format and mip flag); content becomes black transparent. False for a bad size
    // or a non-readable texture.
    bool Resize(int width, int height);
    bool Resize(int width, int height, TextureFormat format, bool mipChain);
    bool Reinitialize(int width, int height) { return Resize(width, height); }

    // Replaces size and pixels by a PNG or JPEG image (PNG becomes RGBA32, JPEG RGB24) and applies
    // it. On bad data the texture stays as it was and false is returned.
    bool LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable = false);
    bool LoadImage(const std::uint8_t* bytes, size_t size, bool markNonReadable = false);
    // Empty on failure (non-readable texture).
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Copies `source` of a render texture (the active one when none is given; origin bottom-left)
    // into this texture at (destX, destY). The part outside either is skipped. With no render
    // texture at all it reads the screen frame, where the part outside the screen reads
    // (0, 0, 0, 0).
    void ReadPixels(const Rect& source, int destX, int destY, const RenderTexture* from = nullptr);

    // Shared 4 × 4 textures.
    static std::shared_ptr<Texture2D> whiteTexture();
    static std::shared_ptr<Texture2D> blackTexture();

private:
    bool CheckReadable(const char* what) const;
    bool CheckBlock(int x, int y, int w, int h, const char* what) const;
    // Readable, the block inside the texture and `count` colours enough to fill it.
    bool CheckBlockWrite(int x, int y, int w, int h, size_t count, const char* what) const;
    // Four bytes a pixel, top row first, as the image encoders take them.
    std::vector<std::uint8_t> TopDownRgba(bool opaque) const;
    Color Read(size_t index) const;
    void Write(size_t index, Color c);
    void Write32(size_t index, Color32 c);
    bool Allocate(int width, int height, TextureFormat format, bool mipChain);

    TextureFormat format_;
    bool mipChain_;
    bool linear_;
    bool readable_ = true;
    int uploadCount_ = 0;
    std::vector<std::uint8_t> data_;
};

} // namespace engine
