#pragma once
// A message as the scripts see it before packing: id, data, session id and the encoding choice.
// The client never reads these; they are for the scripts' pack function.
#include <cstdint>

#include "net/ByteArray.h"

class Protocol {
public:
    Protocol(std::uint32_t protoId, net::ByteArray data, std::uint32_t session);

    std::uint32_t ProtocolId() const { return protocolId; }
    const net::ByteArray& Bytes() const { return protoData; }
    std::uint32_t SessionId() const { return sessionId; }
    bool IsEncode() const { return isEncode; }
    std::uint16_t GetEncodeKey() const { return encodeKey; }
    // Marks the message for encoding with the low 16 bits of the key.
    void SetEncode(std::int32_t key);

private:
    std::uint32_t protocolId;
    net::ByteArray protoData;
    std::uint32_t sessionId;
    bool isEncode = false;
    std::uint16_t encodeKey = 0;
};
