#pragma once
// Raw bytes wrapped as a message object for the scripts.
#include "net/ByteArray.h"

class ProtocolBuffer {
public:
    explicit ProtocolBuffer(net::ByteArray data);
    const net::ByteArray& Bytes() const { return buffer; }

private:
    net::ByteArray buffer;
};
