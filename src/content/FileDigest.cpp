#include "content/FileDigest.h"

#include <cstdio>
#include <nettle/md5.h>
#include <vector>

namespace Brimwork {

namespace {

std::string Hex(const uint8_t (&digest)[MD5_DIGEST_SIZE]) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * MD5_DIGEST_SIZE);
    for (uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

} // namespace

std::string FileDigest::Md5Hex(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return Hex(digest);
}

std::optional<std::string> FileDigest::Md5File(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return std::nullopt;
    }
    md5_ctx ctx;
    md5_init(&ctx);
    std::vector<uint8_t> buffer(1 << 16);
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        md5_update(&ctx, n, buffer.data());
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        return std::nullopt;
    }
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return Hex(digest);
}

} // namespace Brimwork
