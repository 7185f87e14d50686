#include "engine/assets/ImageCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// Writing only: decoding goes through libpng and libjpeg, which are hardened against hostile files.
// Static linkage keeps the writer's symbols from meeting the system's shared copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool SizeAccepted(long long w, long long h) {
    return w > 0 && h > 0 && w <= ImageCodec::kMaxSide && h <= ImageCodec::kMaxSide &&
           w * h <= ImageCodec::kMaxPixels;
}

// Both libraries report a fatal error by calling back, and the callback must not return: it jumps
// back to the decode call. The decode functions below therefore hold no object with a destructor
// between setjmp and the end of decoding, and everything they fill lives in their caller.

struct PngInput {
    const std::uint8_t* data;
    size_t size;
    size_t pos;
};

void PngRead(png_structp png, png_bytep out, size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > in->size - in->pos) {
        png_error(png, "read past the end of the image");
    }
    std::memcpy(out, in->data + in->pos, length);
    in->pos += length;
}

void PngError(png_structp png, png_const_charp) {
    std::longjmp(*static_cast<std::jmp_buf*>(png_get_error_ptr(png)), 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Expands every PNG colour type to 8-bit RGBA the way the textures expect: palette and low bit
// depths widened, 16-bit samples cut to their high byte, grey copied to the three colours,
// transparency colour keys to alpha, opaque files given alpha 255. No gamma is applied.
bool DecodePng(const std::uint8_t* data, size_t size, ImageCodec::Image& out) {
    std::jmp_buf jump;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump, PngError, PngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngInput input{data, size, 0};
    if (setjmp(jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, PngRead);
    png_set_user_limits(png, ImageCodec::kMaxSide, ImageCodec::kMaxSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!SizeAccepted(w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        png_error(png, "unexpected row layout");
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || keyed;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, out.rgba.data() + static_cast<size_t>(y) * w * 4, nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

// A progressive file may hold any number of scans, each a pass over the whole image: a tiny file
// could keep the decoder busy for minutes. The library's own TurboJPEG front end stops at 500.
constexpr int kMaxJpegScans = 500;

void JpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxJpegScans) {
        std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
    }
}

void JpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}
// Damaged data is decoded with a warning; a file that ends early (a cut download) is refused.
void JpegMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) {
        errors->truncated = true;
    }
}

std::uint8_t Scale(unsigned a, unsigned b) {
    const unsigned t = a * b + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

bool DecodeJpeg(const std::uint8_t* data, size_t size, ImageCodec::Image& out) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegError;
    errors.base.emit_message = JpegMessage;
    errors.truncated = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !SizeAccepted(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Four-channel files (Adobe's inverted CMYK, or YCCK) come out as CMYK and are multiplied out
    // here; everything else the library turns into RGBA itself.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const size_t w = cinfo.output_width;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.hasAlpha = false;
    out.rgba.resize(w * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + static_cast<size_t>(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (errors.truncated) {
        return false;
    }
    if (cmyk) {
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            std::uint8_t* p = out.rgba.data() + i;
            const unsigned k = p[3];
            p[0] = Scale(p[0], k);
            p[1] = Scale(p[1], k);
            p[2] = Scale(p[2], k);
            p[3] = 255;
        }
    }
    return true;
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
    Image image;
    image.kind = kind;
    const bool ok = (kind == Kind::Png && DecodePng(data, size, image)) ||
                    (kind == Kind::Jpeg && DecodeJpeg(data, size, image));
    if (ok) {
        out = std::move(image);
    }
    return ok;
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
