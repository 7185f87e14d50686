#pragma once
// A 128-bit content hash as 32 lower-case hexadecimal digits; the zero hash means "none".
#include <string>

namespace engine {

class Hash128 {
public:
    Hash128() = default;
    // Anything but 32 hexadecimal digits gives the zero hash.
    static Hash128 Parse(const std::string& hex);
    // The MD5 of the bytes.
    static Hash128 Compute(const std::string& bytes);

    bool isValid() const { return hex_ != kZero; }
    const std::string& ToString() const { return hex_; }
    bool operator==(const Hash128& o) const { return hex_ == o.hex_; }

private:
    static constexpr const char* kZero = "00000000000000000000000000000000";
    std::string hex_ = kZero;
};

} // namespace engine
