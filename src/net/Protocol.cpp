/*
 * Stores the message fields and narrows the key by masking its unsigned form: -1 gives FFFF in
 * hex, and 12345 in hex gives 2345.
 */
#include "net/Protocol.h"

#include <utility>

Protocol::Protocol(std::uint32_t protoId, net::ByteArray data, std::uint32_t session)
    : protocolId(protoId), protoData(std::move(data)), sessionId(session) {}

void Protocol::SetEncode(std::int32_t key) {
    isEncode = true;
    encodeKey = static_cast<std::uint16_t>(static_cast<std::uint32_t>(key) & 0xffffu);
}
