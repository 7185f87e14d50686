#include "engine/assets/Texture2D.h"

#include <cmath>
#include <cstring>

#include "engine/assets/ImageCodec.h"
#include "engine/assets/RenderTexture.h"
#include "engine/render/ScreenFrame.h"
#include "engine/core/Log.h"
#include "engine/math/Maths.h"

namespace engine {
namespace {
int MipLevels(int w, int h) {
    int levels = 1;
    int side = w > h ? w : h;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    return levels;
}

float LoadFloat(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

void StoreFloat(std::uint8_t* p, float f) {
    std::memcpy(p, &f, sizeof f);
}

std::shared_ptr<Texture2D> SolidTexture(const char* name, Color32 color) {
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    t->setName(name);
    t->SetPixels32(std::vector<Color32>(16, color));
    t->Apply();
    return t;
}
} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : format_(format), mipChain_(mipChain), linear_(linear) {
    if (!Allocate(width, height, format, mipChain)) {
        Allocate(0, 0, format, mipChain);
    }
}

Texture2D::Texture2D(const Texture2D& other)
    : Texture(other), format_(other.format_), mipChain_(other.mipChain_), linear_(other.linear_),
      readable_(other.readable_), data_(other.data_) {}

Texture2D::~Texture2D() = default;

int Texture2D::BytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
        return 1;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RFloat:
        return 4;
    case TextureFormat::RGBAFloat:
        return 16;
    }
    return 4;
}

bool Texture2D::IsFloatFormat(TextureFormat format) {
    return format == TextureFormat::RFloat || format == TextureFormat::RGBAFloat;
}

int Texture2D::mipmapCount() const {
    return mipChain_ ? MipLevels(width_, height_) : 1;
}

bool Texture2D::Allocate(int width, int height, TextureFormat format, bool mipChain) {
    if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) {
        Log::Error("Texture2D: invalid size " + std::to_string(width) + " x " + std::to_string(height) + ".");
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    mipChain_ = mipChain;
    data_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) *
                     static_cast<size_t>(BytesPerPixel(format)),
                 0);
    return true;
}

bool Texture2D::CheckReadable(const char* what) const {
    if (!readable_) {
        Log::Error(std::string(what) + ": texture '" + name() +
                   "' is not readable, the texture memory can not be accessed from scripts.");
        return false;
    }
    return true;
}

bool Texture2D::CheckBlock(int x, int y, int w, int h, const char* what) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x > width_ - w || y > height_ - h) {
        Log::Error(std::string(what) + ": texture rectangle (" + std::to_string(x) + ", " +
                   std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
                   ") is out of bounds of '" + name() + "' (" + std::to_string(width_) + " x " +
                   std::to_string(height_) + ").");
        return false;
    }
    return true;
}

bool Texture2D::CheckBlockWrite(int x, int y, int w, int h, size_t count, const char* what) const {
    if (!CheckReadable(what) || !CheckBlock(x, y, w, h, what)) {
        return false;
    }
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (count < need) {
        Log::Error(std::string(what) + " called with invalid number of pixels in the array (" +
                   std::to_string(count) + " for " + std::to_string(need) + ").");
        return false;
    }
    return true;
}

Color Texture2D::Read(size_t index) const {
    const std::uint8_t* p = data_.data() + index * static_cast<size_t>(BytesPerPixel(format_));
    auto f = [](std::uint8_t b) { return static_cast<float>(b) / 255.0f; };
    switch (format_) {
    case TextureFormat::Alpha8:
        return {1.0f, 1.0f, 1.0f, f(p[0])};
    case TextureFormat::RGB24:
        return {f(p[0]), f(p[1]), f(p[2]), 1.0f};
    case TextureFormat::RGBA32:
        return {f(p[0]), f(p[1]), f(p[2]), f(p[3])};
    case TextureFormat::ARGB32:
        return {f(p[1]), f(p[2]), f(p[3]), f(p[0])};
    case TextureFormat::RFloat:
        return {LoadFloat(p), 0.0f, 0.0f, 1.0f};
    case TextureFormat::RGBAFloat:
        return {LoadFloat(p), LoadFloat(p + 4), LoadFloat(p + 8), LoadFloat(p + 12)};
    }
    return {};
}

void Texture2D::Write(size_t index, Color c) {
    std::uint8_t* p = data_.data() + index * static_cast<size_t>(BytesPerPixel(format_));
    switch (format_) {
    case TextureFormat::RFloat:
        StoreFloat(p, c.r);
        return;
    case TextureFormat::RGBAFloat:
        StoreFloat(p, c.r);
        StoreFloat(p + 4, c.g);
        StoreFloat(p + 8, c.b);
        StoreFloat(p + 12, c.a);
        return;
    default:
        Write32(index, Color32(c));
        return;
    }
}

void Texture2D::Write32(size_t index, Color32 c) {
    std::uint8_t* p = data_.data() + index * static_cast<size_t>(BytesPerPixel(format_));
    switch (format_) {
    case TextureFormat::Alpha8:
        p[0] = c.a;
        return;
    case TextureFormat::RGB24:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        return;
    case TextureFormat::RGBA32:
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
        return;
    case TextureFormat::ARGB32:
        p[0] = c.a;
        p[1] = c.r;
        p[2] = c.g;
        p[3] = c.b;
        return;
    case TextureFormat::RFloat:
    case TextureFormat::RGBAFloat:
        Write(index, Color(c));
        return;
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel") || width_ == 0 || height_ == 0) {
        return {};
    }
    x = WrapCoord(x, width_, wrapModeU());
    y = WrapCoord(y, height_, wrapModeV());
    return Read(static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear") || width_ == 0 || height_ == 0) {
        return {};
    }
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    auto at = [this](int x, int y) {
        x = WrapCoord(x, width_, wrapModeU());
        y = WrapCoord(y, height_, wrapModeV());
        return Read(static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y));
    };
    const Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!CheckReadable("SetPixel") || width_ == 0 || height_ == 0) {
        return;
    }
    x = WrapCoord(x, width_, wrapModeU());
    y = WrapCoord(y, height_, wrapModeV());
    Write(static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y), color);
}

std::vector<Color> Texture2D::GetPixels() const {
    return GetPixels(0, 0, width_, height_);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (!CheckReadable("GetPixels") || !CheckBlock(x, y, blockWidth, blockHeight, "GetPixels")) {
        return out;
    }
    out.reserve(static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight));
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i) {
            out.push_back(
                Read(static_cast<size_t>(x + i) + static_cast<size_t>(width_) * static_cast<size_t>(y + j)));
        }
    }
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    return SetPixels(0, 0, width_, height_, colors);
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    if (!CheckBlockWrite(x, y, blockWidth, blockHeight, colors.size(), "SetPixels")) {
        return false;
    }
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i) {
            Write(static_cast<size_t>(x + i) + static_cast<size_t>(width_) * static_cast<size_t>(y + j),
                  colors[static_cast<size_t>(i) + static_cast<size_t>(blockWidth) * static_cast<size_t>(j)]);
        }
    }
    return true;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    if (!CheckReadable("GetPixels32")) {
        return out;
    }
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.emplace_back(Read(i));
    }
    return out;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    return SetPixels32(0, 0, width_, height_, colors);
}

bool Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight,
                            const std::vector<Color32>& colors) {
    if (!CheckBlockWrite(x, y, blockWidth, blockHeight, colors.size(), "SetPixels32")) {
        return false;
    }
    static_assert(sizeof(Color32) == 4, "Color32 is four bytes, r g b a");
    if (format_ == TextureFormat::RGBA32) {
        // The texture's own byte layout: whole rows at once (screen captures come this way).
        const size_t rowBytes = static_cast<size_t>(blockWidth) * 4;
        for (int j = 0; j < blockHeight; ++j) {
            const size_t dst =
                (static_cast<size_t>(y + j) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            std::memcpy(data_.data() + dst, colors.data() + static_cast<size_t>(j) * static_cast<size_t>(blockWidth),
                        rowBytes);
        }
        return true;
    }
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i) {
            Write32(
                static_cast<size_t>(x + i) + static_cast<size_t>(width_) * static_cast<size_t>(y + j),
                colors[static_cast<size_t>(i) + static_cast<size_t>(blockWidth) * static_cast<size_t>(j)]);
        }
    }
    return true;
}

bool Texture2D::LoadRawTextureData(const std::vector<std::uint8_t>& bytes) {
    if (!CheckReadable("LoadRawTextureData")) {
        return false;
    }
    if (bytes.size() < data_.size()) {
        Log::Error("LoadRawTextureData: not enough data provided (" + std::to_string(bytes.size()) + " for " +
                   std::to_string(data_.size()) + " bytes).");
        return false;
    }
    std::memcpy(data_.data(), bytes.data(), data_.size());
    return true;
}

bool Texture2D::SetRawBlock(int x, int y, int blockWidth, int blockHeight, const std::uint8_t* bytes) {
    if (!CheckReadable("SetRawBlock") || !CheckBlock(x, y, blockWidth, blockHeight, "SetRawBlock")) {
        return false;
    }
    const size_t bpp = static_cast<size_t>(BytesPerPixel(format_));
    const size_t rowBytes = static_cast<size_t>(blockWidth) * bpp;
    for (int row = 0; row < blockHeight; ++row) {
        const size_t dst = (static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * bpp;
        std::memcpy(data_.data() + dst, bytes + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    return true;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    if (!readable_) {
        Log::Error("Apply: texture '" + name() + "' is not readable.");
        return;
    }
    ++uploadCount_;
    if (makeNoLongerReadable) {
        // The pixels stay for the render device, which uploads on first use; only CPU access ends.
        readable_ = false;
    }
}

bool Texture2D::Resize(int width, int height) {
    return Resize(width, height, format_, mipChain_);
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipChain) {
    if (!CheckReadable("Resize")) {
        return false;
    }
    return Allocate(width, height, format, mipChain);
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable) {
    return LoadImage(bytes.data(), bytes.size(), markNonReadable);
}

bool Texture2D::LoadImage(const std::uint8_t* bytes, size_t size, bool markNonReadable) {
    if (!readable_) {
        Log::Error("LoadImage: texture '" + name() + "' is not readable.");
        return false;
    }
    ImageCodec::Image image;
    if (!ImageCodec::Decode(bytes, size, image)) {
        return false;
    }
    const TextureFormat format =
        image.kind == ImageCodec::Kind::Jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    if (!Allocate(image.width, image.height, format, mipChain_)) {
        return false;
    }
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
            Write32(static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y),
                    Color32{p[0], p[1], p[2], p[3]});
        }
    }
    Apply(true, markNonReadable);
    return true;
}

std::vector<std::uint8_t> Texture2D::TopDownRgba(bool opaque) const {
    std::vector<std::uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    if (format_ == TextureFormat::RGBA32) {
        // Already the encoders' layout: rows are only flipped (screenshots go through here).
        const size_t stride = static_cast<size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y) {
            std::memcpy(rows.data() + static_cast<size_t>(height_ - 1 - y) * stride,
                        data_.data() + static_cast<size_t>(y) * stride, stride);
        }
        if (opaque) {
            for (size_t i = 3; i < rows.size(); i += 4) {
                rows[i] = 255;
            }
        }
        return rows;
    }
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = rows.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            const Color32 c(
                Read(static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)));
            std::uint8_t* p = row + static_cast<size_t>(x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = opaque ? 255 : c.a;
        }
    }
    return rows;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG") || width_ == 0 || height_ == 0) {
        return {};
    }
    return ImageCodec::EncodePng(width_, height_, TopDownRgba(false).data());
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    if (!CheckReadable("EncodeToJPG") || width_ == 0 || height_ == 0) {
        return {};
    }
    return ImageCodec::EncodeJpeg(width_, height_, TopDownRgba(true).data(), quality);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, const RenderTexture* from) {
    Ref<RenderTexture> active = RenderTexture::active();
    if (!from) {
        from = active.get();
    }
    if (!CheckReadable("ReadPixels")) {
        return;
    }
    const int sx = static_cast<int>(source.x);
    const int sy = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    if (!from) {
        // The screen as this frame's render pass left it; what lies outside the screen reads clear.
        std::vector<Color32> block;
        ScreenFrame::Read(sx, sy, w, h, block);
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const int tx = destX + i, ty = destY + j;
                if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) {
                    Write32(static_cast<size_t>(tx) + static_cast<size_t>(width_) * static_cast<size_t>(ty),
                            block[static_cast<size_t>(i) + static_cast<size_t>(w) * static_cast<size_t>(j)]);
                }
            }
        }
        return;
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int rx = sx + i, ry = sy + j, tx = destX + i, ty = destY + j;
            if (rx < 0 || ry < 0 || rx >= from->width() || ry >= from->height() || tx < 0 || ty < 0 ||
                tx >= width_ || ty >= height_) {
                continue;
            }
            Write32(static_cast<size_t>(tx) + static_cast<size_t>(width_) * static_cast<size_t>(ty),
                    from->GetPixel(rx, ry));
        }
    }
}

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> white = SolidTexture("WhiteTexture", Color32{255, 255, 255, 255});
    return white;
}

std::shared_ptr<Texture2D> Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> black = SolidTexture("BlackTexture", Color32{0, 0, 0, 255});
    return black;
}

} // namespace engine
