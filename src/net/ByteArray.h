#pragma once
// The byte array the net types hand to and take from the scripts: message bodies, protocol data and
// the contents of byte buffers.
#include <cstdint>
#include <vector>

namespace net {

using ByteArray = std::vector<std::uint8_t>;

} // namespace net
