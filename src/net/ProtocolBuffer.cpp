/*
 * Takes over the given bytes by move and exposes them read-only.
 */
#include "net/ProtocolBuffer.h"

#include <utility>

ProtocolBuffer::ProtocolBuffer(net::ByteArray data) : buffer(std::move(data)) {}
