// The script-visible surface of the game-server connection: the client, its message records, the
// console relay and the byte buffer. Message bodies travel as the binding's byte-array value (a Lua
// string); the unpack, pack, connect and loss callbacks are script functions.
#include "net/lua_net.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "lua/LuaApi.h"
#include "lua/Registry.h"
#include "net/ByteBuffer.h"
#include "net/NetCommand.h"
#include "net/Protocal.h"
#include "net/Protocol.h"
#include "net/ProtocolBuffer.h"
#include "net/TcpClient.h"

namespace {

using Brimwork::ByteBuffer;
using Ostrel::TcpClient;

// Copies by length, so zero bytes inside the string survive and the array does not depend on the
// life of the Lua value.
net::ByteArray ToArray(const lua::Bytes& b) {
    return net::ByteArray(b.data.begin(), b.data.end());
}

// The way back, again by length rather than up to a terminator.
lua::Bytes ToBytes(const net::ByteArray& a) {
    return lua::Bytes(a.data(), a.size());
}

// Integers that scripts write into fixed-width fields: the value's low bits, as a cast of the number
// would give, but only for numbers that fit the signed or the unsigned form of the field. Anything
// wider is a script fault that would otherwise be truncated unnoticed.
template <class U> U LowBits(std::int64_t v, const char* what) {
    using S = std::make_signed_t<U>;
    // For an 8-bit field the accepted range is -128 to 255, so 200 and -1 pass and 256 throws. U
    // may be at most 32 bits wide: the maximum of a 64-bit unsigned type would turn into -1 in
    // this cast, and the upper test would then refuse every number from 0 up.
    if (v < static_cast<std::int64_t>(std::numeric_limits<S>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<U>::max())) {
        throw std::out_of_range(std::string(what) + ": " + std::to_string(v) + " does not fit the field");
    }
    // The conversion is modulo the field's range: -1 becomes 255 in 8 bits, and -2 becomes 65534
    // in 16 bits.
    return static_cast<U>(v);
}

// The scripts' unpack function: called with the body and its length for each received frame.
// nil clears a callback; anything else but a function is a script fault, not a silent clear.
bool IsCallback(const lua::LuaRef& f, const char* what) {
    if (!f.valid()) {
        return false;
    }
    // Tested at registration, so the script error appears at the faulty call and not later, when
    // the first message arrives or is sent.
    if (!f.isFunction()) {
        throw std::invalid_argument(std::string(what) + " takes a function or nil");
    }
    return true;
}

// Returns an empty function for nil, which the client stores in place of the old callback;
// registering nil is therefore how a script removes its unpack function.
TcpClient::UnpackFunction WrapUnpack(lua::LuaRef f) {
    if (!IsCallback(f, "RegisterMessageUnPack")) {
        return nullptr;
    }
    // The closure owns the reference to the script function, so the function stays reachable for
    // as long as the client keeps the callback.
    return [f = std::move(f)](const net::ByteArray& body, std::uint16_t length) {
        f.Call(ToBytes(body), length);
    };
}

// The scripts' pack function: a protocol in, the body out (a byte array, or a byte buffer whose
// bytes are taken).
TcpClient::PackFunction WrapPack(lua::LuaRef f) {
    // As in WrapUnpack, nil gives an empty function. A later Send then throws for want of a pack
    // function.
    if (!IsCallback(f, "RegisterMessagePack")) {
        return nullptr;
    }
    return [f = std::move(f)](const std::shared_ptr<Protocol>& p) -> net::ByteArray {
        std::vector<lua::LuaRef> results = f.Call(p);
        // No result and a nil result are both refused. An empty string is a value and passes,
        // giving an empty body.
        if (results.empty() || !results.front().valid()) {
            throw std::runtime_error("the pack function returned no bytes");
        }
        // Only the first result counts; further return values are ignored.
        const lua::LuaRef& r = results.front();
        // The exact type is tested because Lua readily converts numbers to strings: a pack
        // function that returns 12 must not send the two characters "12".
        if (r.type() == LUA_TSTRING) {
            return ToArray(r.As<lua::Bytes>());
        }
        if (auto buffer = r.As<std::shared_ptr<ByteBuffer>>()) {
            return buffer->ToBytes();
        }
        throw std::runtime_error("the pack function returned no bytes");
    };
}

// Connect is registered in two forms so that a script can leave the callback out. The unpack and
// pack functions come in as raw references, because their bodies have to be converted between byte
// arrays and Lua strings by the wrappers above. The connect and loss callbacks carry a flag or
// nothing, so the binding turns them into C++ functions directly.
void RegisterClient(lua::Registry& reg) {
    reg.Class<TcpClient>("Ostrel.TcpClient")
        .Ctor<>()
        .Method("IsConnected", &TcpClient::IsConnected)
        .Method("Connect",
                [](TcpClient& c, const std::string& host, int port) { c.Connect(host, port, nullptr); })
        .Method("Connect",
                [](TcpClient& c, const std::string& host, int port, TcpClient::ConnectCallback callback) {
                    c.Connect(host, port, std::move(callback));
                })
        .Method("ReConnect", &TcpClient::ReConnect)
        .Method("RegisterMessageUnPack",
                [](TcpClient& c, lua::LuaRef f) { c.RegisterMessageUnPack(WrapUnpack(std::move(f))); })
        .Method("RegisterMessagePack",
                [](TcpClient& c, lua::LuaRef f) { c.RegisterMessagePack(WrapPack(std::move(f))); })
        .Method("RegisterDisconnect",
                [](TcpClient& c, TcpClient::DisconnectCallback f) { c.RegisterDisconnect(std::move(f)); })
        .Method("UnRegisterDisconnect", &TcpClient::UnRegisterDisconnect)
        .Method("Send",
                [](TcpClient& c, const std::shared_ptr<Protocol>& p) {
                    // Refused before the client sees it; otherwise the script's pack function
                    // would be called without a message.
                    if (!p) {
                        throw std::invalid_argument("no protocol to send");
                    }
                    c.Send(p);
                })
        .Method("CreateProtocol", [](TcpClient& c, std::uint32_t id,
                                     const lua::Bytes& data) { return c.CreateProtocol(id, ToArray(data)); })
        .Method("QueueSend", [](TcpClient& c, std::uint32_t id,
                                const lua::Bytes& data) { return c.QueueSend(id, ToArray(data)); })
        .Method("QueueSendWithProto",
                [](TcpClient& c, const std::shared_ptr<Protocol>& p) {
                    // The same rule as for Send: the script gets an error at its own call.
                    if (!p) {
                        throw std::invalid_argument("no protocol to send");
                    }
                    c.QueueSendWithProto(p);
                })
        .Method("SendMessage", [](TcpClient& c, const lua::Bytes& data) { c.SendMessage(ToArray(data)); })
        .Method("UnpackAll", &TcpClient::UnpackAll)
        .Method("Close", &TcpClient::Close)
        .Method("Disconnect", &TcpClient::Disconnect)
        .Method("OnDestroy", &TcpClient::OnDestroy);
}

// The records offer the same values as methods and as properties, so both styles of script code
// work. Bytes, protoData and buffer each build a new Lua string when read, so a loop over a large
// body should read it once and keep the result. The properties have getters only; SetEncode is the
// one registered method that changes a message.
void RegisterMessages(lua::Registry& reg) {
    reg.Class<Protocol>("Protocol")
        .Ctor([](std::uint32_t protoId, const lua::Bytes& data, std::uint32_t session) {
            // A message built this way carries the session id the script passes in. It does not go
            // through CreateProtocol, so the client's own counter does not advance.
            return std::make_shared<Protocol>(protoId, ToArray(data), session);
        })
        .Method("ProtocolId", &Protocol::ProtocolId)
        .Method("Bytes", [](const Protocol& p) { return ToBytes(p.Bytes()); })
        .Method("SessionId", &Protocol::SessionId)
        .Method("IsEncode", &Protocol::IsEncode)
        .Method("GetEncodeKey", &Protocol::GetEncodeKey)
        .Method("SetEncode",
                [](Protocol& p, std::int64_t key) {
                    // Only the low 16 bits are kept; any 32-bit key is accepted.
                    p.SetEncode(static_cast<std::int32_t>(LowBits<std::uint32_t>(key, "SetEncode")));
                })
        .Property("protocolId", &Protocol::ProtocolId)
        .Property("protoData", [](const Protocol& p) { return ToBytes(p.Bytes()); })
        .Property("sessionId", &Protocol::SessionId)
        .Property("isEncode", &Protocol::IsEncode)
        .Property("encodeKey", &Protocol::GetEncodeKey);

    reg.Class<ProtocolBuffer>("ProtocolBuffer")
        .Ctor([](const lua::Bytes& data) { return std::make_shared<ProtocolBuffer>(ToArray(data)); })
        .Method("Bytes", [](const ProtocolBuffer& p) { return ToBytes(p.Bytes()); })
        .Property("buffer", [](const ProtocolBuffer& p) { return ToBytes(p.Bytes()); });

    using Brimwork::Protocal;
    // No constructor is registered: scripts read the three values from the class itself.
    reg.Class<Protocal>("Brimwork.Protocal")
        .StaticProperty("Connect", [] { return Protocal::Connect; })
        .StaticProperty("Exception", [] { return Protocal::Exception; })
        .StaticProperty("Disconnect", [] { return Protocal::Disconnect; });

    // Scripts can construct their own object or take the one from Instance.
    reg.Class<NetCommand>("NetCommand")
        .Ctor<>()
        .StaticProperty("Instance", [] { return NetCommand::Instance(); })
        .Method("RegisterSendCommand",
                [](NetCommand& n, NetCommand::SendAction f) { n.RegisterSendCommand(std::move(f)); })
        .Method("RemoveSendCommand", &NetCommand::RemoveSendCommand)
        .Method("Execute", &NetCommand::Execute)
        // Scripts compare what Instance gives them.
        .Equality();
}

// Integers for the byte, short and int fields pass through LowBits, so WriteShort takes 65535 and
// throws for 65536 before anything is written. WriteLong, WriteFloat and WriteDouble are bound
// directly, without that test. In the lambdas, the outer ToBytes is the conversion function above,
// which turns the array from the buffer into a Lua string.
void RegisterByteBuffer(lua::Registry& reg) {
    reg.Class<ByteBuffer>("Brimwork.ByteBuffer")
        .Ctor([] { return std::make_shared<ByteBuffer>(); })
        .Ctor([](const std::optional<lua::Bytes>& data) {
            // An explicit nil acts like the constructor without arguments. An empty string is
            // still data and goes on to the constructor below.
            if (!data) {
                return std::make_shared<ByteBuffer>();
            }
            return std::make_shared<ByteBuffer>(std::optional<net::ByteArray>(ToArray(*data)));
        })
        .Method("Close", &ByteBuffer::Close)
        .Method("WriteByte",
                [](ByteBuffer& b, std::int64_t v) { b.WriteByte(LowBits<std::uint8_t>(v, "WriteByte")); })
        .Method("WriteInt",
                [](ByteBuffer& b, std::int64_t v) {
                    // The unsigned step accepts both ways of writing a 32-bit value, and the cast
                    // then keeps the bits: 4294967295 and -1 both write -1, and 3000000000 writes
                    // -1294967296.
                    b.WriteInt(static_cast<std::int32_t>(LowBits<std::uint32_t>(v, "WriteInt")));
                })
        .Method("WriteShort",
                [](ByteBuffer& b, std::int64_t v) { b.WriteShort(LowBits<std::uint16_t>(v, "WriteShort")); })
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteString", [](ByteBuffer& b, std::string_view s) { b.WriteString(s); })
        .Method("WriteBytes", [](ByteBuffer& b, const lua::Bytes& v) { b.WriteBytes(ToArray(v)); })
        .Method("WriteBuffer", [](ByteBuffer& b, const lua::Bytes& v) { b.WriteBuffer(ToArray(v)); })
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBytes", [](ByteBuffer& b) { return ToBytes(b.ReadBytes()); })
        .Method("ReadBuffer", [](ByteBuffer& b) { return ToBytes(b.ReadBuffer()); })
        .Method("ToBytes", [](ByteBuffer& b) { return ToBytes(b.ToBytes()); })
        .Method("Flush", &ByteBuffer::Flush);
}

} // namespace

// Has to run before a script names one of these classes. The client's methods take and return the
// Protocol records registered in the second call, so the calls belong together: without it,
// scripts would have no Protocol class for the messages they pass to Send.
void RegisterNet(lua::Registry& reg) {
    RegisterClient(reg);
    RegisterMessages(reg);
    RegisterByteBuffer(reg);
}
