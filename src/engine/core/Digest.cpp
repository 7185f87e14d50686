/*
 * Hashes a byte range with OpenSSL's one-shot call and spells the digest out as hexadecimal text.
 */
#include "engine/core/Digest.h"

#include <openssl/evp.h>

namespace engine {

namespace {
std::string HexDigest(const EVP_MD* md, std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, md, nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Two digits per byte: 32 characters for MD5, 40 for SHA-1.
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // The high half comes first, so byte 0x3f gives "3f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
} // namespace

std::string Md5Hex(std::string_view bytes) { return HexDigest(EVP_md5(), bytes); }
std::string Sha1Hex(std::string_view bytes) { return HexDigest(EVP_sha1(), bytes); }

} // namespace engine
