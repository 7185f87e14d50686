#pragma once
// Message digests as lower-case hexadecimal text (OpenSSL behind it).
#include <string>
#include <string_view>

namespace engine {

std::string Md5Hex(std::string_view bytes);
std::string Sha1Hex(std::string_view bytes);

} // namespace engine
