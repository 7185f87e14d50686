/*
 * Computes MD5 digests as hexadecimal text. Files are hashed block by block through a buffer, so
 * memory use does not grow with the file.
 */
#include "content/FileDigest.h"

#include <cerrno>
#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Digest.h"

namespace Brimwork {

namespace {

// The high half of the byte comes first: 0x3f becomes "3f".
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

std::string FileDigest::Md5Hex(std::string_view bytes) { return engine::Md5Hex(bytes); }

std::optional<std::string> FileDigest::Md5File(const std::string& path) {
    std::vector<uint8_t> buffer(1 << 16);
    return Md5File(path, buffer);
}

std::optional<std::string> FileDigest::Md5File(const std::string& path, std::vector<uint8_t>& buffer) {
    // With an empty buffer read would return 0, which the loop takes for the end of the file.
    if (buffer.empty()) {
        buffer.resize(1 << 16);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    md5_ctx ctx;
    md5_init(&ctx);
    bool failed = false;
    // Reads until 0 bytes come back; an empty file thus gives the digest of no bytes. An
    // interrupted read is repeated, and another error discards the partial digest.
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed = true;
            break;
        }
        md5_update(&ctx, static_cast<size_t>(n), buffer.data());
    }
    ::close(fd);
    if (failed) {
        return std::nullopt;
    }
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return Hex(digest);
}

} // namespace Brimwork
