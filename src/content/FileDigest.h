#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: of bytes, and of a file's whole content.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brimwork {

class FileDigest {
public:
    static std::string Md5Hex(std::string_view bytes);
    // Absent when the file cannot be read.
    static std::optional<std::string> Md5File(const std::string& path);
    // The same, reading through the caller's buffer: a comparison that hashes thousands of files
    // reuses one.
    static std::optional<std::string> Md5File(const std::string& path, std::vector<uint8_t>& buffer);
};

} // namespace Brimwork
