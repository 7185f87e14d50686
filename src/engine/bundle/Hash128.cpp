/*
 * Builds hashes from hexadecimal text or from raw bytes, both through the checks in Parse.
 */
#include "engine/bundle/Hash128.h"

#include <cctype>

#include "engine/core/Digest.h"

namespace engine {

Hash128 Hash128::Parse(const std::string& hex) {
    Hash128 h;
    if (hex.size() != 32) {
        return h;
    }
    std::string lower;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return h;
        }
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // Assigned only after all 32 digits pass, so a bad one leaves the zero hash.
    h.hex_ = std::move(lower);
    return h;
}

Hash128 Hash128::Compute(const std::string& bytes) {
    return Parse(Md5Hex(bytes));
}

} // namespace engine
