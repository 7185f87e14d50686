// The game-server connection as scripts see it: a script connects to a loopback server, sends
// frames through its pack function and receives bodies in its unpack function; oversize bodies and
// hostile byte-buffer counts come back as script errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "net/CMD_Send.h"
#include "net/lua_net.h"
#include "net_server.h"

namespace {

using namespace nettest;

// One frame, built without growing a short vector (GCC 12 reports a false array-bounds fault when
// nettest::Frame is inlined with a small constant body).
Bytes Framed(const Bytes& body) {
    Bytes out(body.size() + 2);
    out[0] = static_cast<std::uint8_t>(body.size() >> 8);
    out[1] = static_cast<std::uint8_t>(body.size() & 0xff);
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

class LuaNet : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        lua = std::make_unique<ltest::ScriptedState>();
        lua::RegisterAll((*lua)->registry(), {lua::RegisterEngine, RegisterNet});
    }
    void TearDown() override {
        lua.reset();
        vtest::EngineTest::TearDown();
    }
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    void Run(const std::string& chunk) { (*lua)->DoString(chunk); }

    // Runs `step` (a chunk) until `done` (a chunk returning a flag) holds, or the time is up.
    bool PumpUntil(const std::string& done, std::chrono::milliseconds timeout = 5000ms) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            Run("client:UnpackAll()");
            if (Eval(done) == "true") {
                return true;
            }
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    // A script client with a recording unpack function, a pack function that writes the id, the
    // session and the data through a byte buffer, and a loss counter.
    void MakeClient() {
        Run(R"(
            bodies, lengths, results, losses = {}, {}, {}, 0
            client = Ostrel.TcpClient()
            client:RegisterMessageUnPack(function(buffer, length)
                bodies[#bodies + 1] = buffer
                lengths[#lengths + 1] = length
            end)
            client:RegisterMessagePack(function(p)
                local b = Brimwork.ByteBuffer()
                b:WriteInt(p:ProtocolId())
                b:WriteInt(p:SessionId())
                b:WriteBytes(p:Bytes())
                return b:ToBytes()
            end)
            client:RegisterDisconnect(function() losses = losses + 1 end)
        )");
    }
    void Connect(int port) {
        Run("client:Connect('127.0.0.1', " + std::to_string(port) +
            ", function(ok) results[#results + 1] = ok end)");
    }

    Server server;
    vtest::LogCapture log;
    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(LuaNet, ScriptConnectsSendsAndReceivesFrames) {
    ASSERT_TRUE(server.ok());
    MakeClient();
    Connect(server.port());
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil("return #results == 1"));
    EXPECT_EQ(Eval("return tostring(results[1])"), "true");
    EXPECT_EQ(Eval("return tostring(client:IsConnected())"), "true");

    // Through the pack function: id 7, session 0, then the data with its 32-bit count.
    Run("client:QueueSend(7, 'abc')");
    Bytes body;
    ASSERT_TRUE(peer->ReceiveFrame(body));
    EXPECT_EQ(body, (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
    // Raw: the body as given, 300 bytes behind the length 0x01 0x2C.
    Run("client:SendMessage(string.rep('z', 300))");
    Bytes raw;
    ASSERT_TRUE(peer->Receive(302, raw));
    EXPECT_EQ(raw[0], 0x01);
    EXPECT_EQ(raw[1], 0x2C);
    EXPECT_EQ(Bytes(raw.begin() + 2, raw.end()), Bytes(300, 'z'));
    // A protocol made first and sent later keeps its session id (1).
    Run("local p = client:CreateProtocol(9, '') client:QueueSendWithProto(p)");
    ASSERT_TRUE(peer->ReceiveFrame(body));
    EXPECT_EQ(body, (Bytes{9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // Two frames, binary bodies included, reach the unpack function in order with their lengths.
    Bytes binary{0, 255, 1, 0, 'x'};
    ASSERT_TRUE(peer->Send(Framed(Text("first"))));
    ASSERT_TRUE(peer->Send(Framed(binary)));
    ASSERT_TRUE(PumpUntil("return #bodies == 2"));
    EXPECT_EQ(Eval("return bodies[1]"), "first");
    EXPECT_EQ(Eval("return lengths[1]"), "5");
    EXPECT_EQ(Eval("return lengths[2]"), "5");
    EXPECT_EQ(Eval("local b = bodies[2] return b:byte(1) .. ',' .. b:byte(2) .. ',' .. b:byte(5)"),
              "0,255,120");
    // The body reads back through a byte buffer.
    ASSERT_TRUE(peer->Send(Framed(Bytes{2, 0, 'o', 'k', 0x2A, 0, 0, 0})));
    ASSERT_TRUE(PumpUntil("return #bodies == 3"));
    EXPECT_EQ(Eval("local b = Brimwork.ByteBuffer(bodies[3]) return b:ReadString() .. b:ReadInt()"), "ok42");

    // The server ends the connection: the loss is reported once.
    peer->Close();
    ASSERT_TRUE(PumpUntil("return losses == 1"));
    for (int i = 0; i < 5; ++i) {
        Run("client:UnpackAll()");
    }
    EXPECT_EQ(Eval("return losses"), "1");
    EXPECT_EQ(Eval("return tostring(client:IsConnected())"), "false");
}

TEST_F(LuaNet, OversizeBodyRaisesAScriptErrorAndSendsNothing) {
    ASSERT_TRUE(server.ok());
    MakeClient();
    Connect(server.port());
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil("return #results == 1"));

    const std::string err = Eval("local ok, e = pcall(client.SendMessage, client, string.rep('x', 65536)) "
                                 "return tostring(ok) .. ' ' .. e");
    EXPECT_EQ(err.rfind("false ", 0), 0u) << err;
    EXPECT_NE(err.find("SendMessage"), std::string::npos) << err;
    EXPECT_NE(err.find("65536"), std::string::npos) << err;
    // Through the pack function too.
    EXPECT_EQ(Eval("return tostring(pcall(client.QueueSend, client, 1, string.rep('x', 65530)))"), "false");
    EXPECT_TRUE(peer->Quiet(100ms));
    // The largest body still goes out whole, and the connection stays up.
    Run("client:SendMessage(string.rep('y', 65535))");
    Bytes body;
    ASSERT_TRUE(peer->ReceiveFrame(body));
    EXPECT_EQ(body.size(), 65535u);
    EXPECT_EQ(Eval("return tostring(client:IsConnected())"), "true");
}

TEST_F(LuaNet, ScriptErrorsOfCallbacks) {
    ASSERT_TRUE(server.ok());
    MakeClient();
    // A pack function that fails: its error reaches the script that sends.
    Run("client:RegisterMessagePack(function(p) error('pack broke') end)");
    EXPECT_NE(Eval("local ok, e = pcall(client.QueueSend, client, 1, 'a') return e").find("pack broke"),
              std::string::npos);
    // One that returns nothing usable.
    Run("client:RegisterMessagePack(function(p) return 12 end)");
    EXPECT_EQ(Eval("return tostring(pcall(client.QueueSend, client, 1, 'a'))"), "false");
    Run("client:RegisterMessagePack(function(p) return nil end)");
    EXPECT_NE(Eval("local ok, e = pcall(client.QueueSend, client, 1, 'a') return e").find("no bytes"),
              std::string::npos);
    EXPECT_EQ(Eval("return tostring(pcall(client.Send, client, nil))"), "false");
    EXPECT_EQ(Eval("return tostring(pcall(client.RegisterMessageUnPack, client, 5))"), "false");
    // Without a pack function a send is refused.
    Run("client:RegisterMessagePack(nil)");
    EXPECT_NE(Eval("local ok, e = pcall(client.QueueSend, client, 1, 'a') return e").find("no pack function"),
              std::string::npos);

    // An unpack function that fails is logged and the next body still runs.
    Connect(server.port());
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntil("return #results == 1"));
    Run(R"(client:RegisterMessageUnPack(function(buffer, length)
        if buffer == 'bad' then error('cannot read') end
        bodies[#bodies + 1] = buffer
    end))");
    ASSERT_TRUE(peer->Send(Framed(Text("bad"))));
    ASSERT_TRUE(peer->Send(Framed(Text("good"))));
    ASSERT_TRUE(PumpUntil("return #bodies == 1"));
    EXPECT_EQ(Eval("return bodies[1]"), "good");
    EXPECT_TRUE(log.contains("Unpack msg Exception:"));
    EXPECT_TRUE(log.contains("cannot read"));
}

TEST_F(LuaNet, FailedConnectReportsFalse) {
    Server refusing(16, false);
    ASSERT_TRUE(refusing.ok());
    MakeClient();
    Connect(refusing.port());
    ASSERT_TRUE(PumpUntil("return #results == 1"));
    EXPECT_EQ(Eval("return tostring(results[1])"), "false");
    // An address that does not resolve is an error to the script.
    EXPECT_EQ(Eval("return tostring(pcall(client.Connect, client, 'no-such-host.invalid', 1))"), "false");
    EXPECT_EQ(Eval("return tostring(pcall(client.Connect, client, '127.0.0.1', 70000))"), "false");
}

TEST_F(LuaNet, ConsoleSendReachesTheScriptCommand) {
    Run("sent = {} NetCommand.Instance:RegisterSendCommand(function(t) sent[#sent + 1] = t end)");
    CMD_Send().Execute({"login", "player", "1"});
    EXPECT_EQ(Eval("return #sent .. ':' .. sent[1]"), "1:login player 1");
}

TEST_F(LuaNet, MessageRecordsAndConsoleRelay) {
    const struct {
        const char* chunk;
        const char* want;
    } cases[] = {
        {"local c = Ostrel.TcpClient() local a, b, d = c:CreateProtocol(1, ''), c:CreateProtocol(1, ''), "
         "c:CreateProtocol(1, '') return a:SessionId() .. b:SessionId() .. d.sessionId",
         "012"},
        {"local p = Protocol(5, 'data', 3) return p:ProtocolId() .. p:Bytes() .. p:SessionId()", "5data3"},
        {"local p = Protocol(5, '', 3) return tostring(p:IsEncode()) .. p:GetEncodeKey()", "false0"},
        {"local p = Protocol(5, '', 3) p:SetEncode(0x12345) return tostring(p.isEncode) .. p.encodeKey",
         "true9029"},
        {"return ProtocolBuffer('raw'):Bytes() .. ProtocolBuffer('x').buffer", "rawx"},
        {"return Brimwork.Protocal.Connect .. Brimwork.Protocal.Exception .. Brimwork.Protocal.Disconnect",
         "101102103"},
        {"local got NetCommand.Instance:RegisterSendCommand(function(t) got = t end) "
         "NetCommand.Instance:Execute('hello world') return got",
         "hello world"},
        {"local got = 'none' NetCommand.Instance:RegisterSendCommand(function(t) got = t end) "
         "NetCommand.Instance:RemoveSendCommand('any') NetCommand.Instance:Execute('x') return got",
         "none"},
        {"return tostring(NetCommand.Instance == NetCommand.Instance)", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.chunk), c.want) << c.chunk;
    }
}

// The bytes of a chunk's string result, as hex pairs.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : s) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[ch >> 4];
        out += digits[ch & 15];
    }
    return out;
}

TEST_F(LuaNet, ByteBufferEncodings) {
    const struct {
        const char* writes;
        const char* hex;
    } cases[] = {
        {"b:WriteInt(1)", "01 00 00 00"},
        {"b:WriteInt(-2)", "FE FF FF FF"},
        {"b:WriteInt(0xFFFFFFFF)", "FF FF FF FF"}, // unsigned ids keep their bits
        {"b:WriteFloat(1.0)", "3F 80 00 00"},
        {"b:WriteDouble(1.0)", "3F F0 00 00 00 00 00 00"},
        {"b:WriteString('ab')", "02 00 61 62"},
        {"b:WriteString(nil)", "00 00"},
        {"b:WriteShort(0x1234)", "34 12"},
        {"b:WriteShort(-1)", "FF FF"},
        {"b:WriteByte(255) b:WriteByte(-1)", "FF FF"},
        {"b:WriteLong(-1)", "FF FF FF FF FF FF FF FF"},
        {"b:WriteBytes('\\0\\1')", "02 00 00 00 00 01"},
        {"b:WriteBuffer('z')", "01 00 00 00 7A"},
    };
    for (const auto& c : cases) {
        auto r = (*lua)->DoString(std::string("local b = Brimwork.ByteBuffer() ") + c.writes +
                                  " return b:ToBytes()");
        ASSERT_FALSE(r.empty()) << c.writes;
        EXPECT_EQ(Hex(r[0].ToString()), c.hex) << c.writes;
    }
    // Everything written reads back in order.
    EXPECT_EQ(Eval(R"(
        local w = Brimwork.ByteBuffer()
        w:WriteByte(7) w:WriteShort(65535) w:WriteInt(-5) w:WriteLong(1234567890123) w:WriteFloat(0.5)
        w:WriteDouble(-2.25) w:WriteString('名字') w:WriteBytes('\0\255') w:WriteBuffer('buf')
        w:Flush()
        local r = Brimwork.ByteBuffer(w:ToBytes())
        local t = { r:ReadByte(), r:ReadShort(), r:ReadInt(), r:ReadLong(), r:ReadFloat(), r:ReadDouble(),
                    r:ReadString(), #r:ReadBytes(), r:ReadBuffer() }
        for i = 1, #t do t[i] = tostring(t[i]) end
        return table.concat(t, ',')
    )"),
              "7,65535,-5,1234567890123,0.5,-2.25,名字,2,buf");
    // ByteBuffer(nil) is the empty writer.
    EXPECT_EQ(Eval("local b = Brimwork.ByteBuffer(nil) b:WriteByte(1) return #b:ToBytes()"), "1");
}

TEST_F(LuaNet, ByteBufferHostileCountsRaiseClearErrors) {
    const struct {
        const char* chunk;
        const char* fragment;
    } cases[] = {
        // a count far beyond the bytes there are
        {"Brimwork.ByteBuffer('\\255\\255\\255\\127ab'):ReadBytes()", "ReadBytes"},
        {"Brimwork.ByteBuffer('\\255\\255\\255\\127ab'):ReadBuffer()", "count"},
        // a negative count
        {"Brimwork.ByteBuffer('\\255\\255\\255\\255'):ReadBytes()", "ReadBytes"},
        {"Brimwork.ByteBuffer('\\255\\255a'):ReadString()", "ReadString"},
        {"Brimwork.ByteBuffer('\\1\\2\\3'):ReadInt()", "ReadInt"},
        {"Brimwork.ByteBuffer(''):ReadByte()", "ReadByte"},
        {"Brimwork.ByteBuffer('\\1\\2\\3\\4\\5\\6\\7'):ReadDouble()", "ReadDouble"},
        // the wrong side, a closed buffer
        {"Brimwork.ByteBuffer('abc'):WriteInt(1)", "reading"},
        {"Brimwork.ByteBuffer():ReadInt()", "writing"},
        {"local b = Brimwork.ByteBuffer() b:Close() b:WriteInt(1)", "closed"},
        // values that do not fit their field, and texts that do not fit their prefix
        {"Brimwork.ByteBuffer():WriteShort(70000)", "does not fit"},
        {"Brimwork.ByteBuffer():WriteByte(256)", "does not fit"},
        {"Brimwork.ByteBuffer():WriteInt(2^40)", "does not fit"},
        {"Brimwork.ByteBuffer():WriteString(string.rep('a', 65536))", "WriteString"},
        {"Brimwork.ByteBuffer():WriteInt('x')", "number"},
    };
    for (const auto& c : cases) {
        const std::string out = Eval(std::string("local ok, e = pcall(function() ") + c.chunk +
                                     " end) return tostring(ok) .. ' ' .. e");
        EXPECT_EQ(out.rfind("false ", 0), 0u) << c.chunk << " -> " << out;
        EXPECT_NE(out.find(c.fragment), std::string::npos) << c.chunk << " -> " << out;
        // The buffer's own failures reach the script as raised; only a value the binding cannot
        // convert is reported with the member's full name.
        const bool conversion = std::string(c.fragment) == "number";
        EXPECT_EQ(out.find("Brimwork.ByteBuffer.") != std::string::npos, conversion) << c.chunk << " -> " << out;
    }
    // A failed read takes nothing: the bytes are still there for a read that fits.
    EXPECT_EQ(Eval("local b = Brimwork.ByteBuffer('\\1\\0\\0') pcall(b.ReadInt, b) return b:ReadShort()"),
              "1");
}

} // namespace

namespace {

// The connection's, the byte buffer's and the send commands' documented script surface.
TEST_F(LuaNet, EveryListedMemberIsThere) {
    ltest::RegisterSurfaceProbe((*lua)->registry());
    Run(R"(
        surface = {
          ['Ostrel.TcpClient'] = { 'IsConnected', 'Connect', 'ReConnect', 'RegisterMessageUnPack',
            'RegisterMessagePack', 'RegisterDisconnect', 'UnRegisterDisconnect', 'Send', 'CreateProtocol',
            'QueueSend', 'QueueSendWithProto', 'SendMessage', 'UnpackAll', 'Close', 'Disconnect', 'OnDestroy' },
          ['Brimwork.ByteBuffer'] = { 'Close', 'WriteByte', 'WriteInt', 'WriteShort', 'WriteLong', 'WriteFloat',
            'WriteDouble', 'WriteString', 'WriteBytes', 'WriteBuffer', 'ReadByte', 'ReadInt', 'ReadShort',
            'ReadLong', 'ReadFloat', 'ReadDouble', 'ReadString', 'ReadBytes', 'ReadBuffer', 'ToBytes', 'Flush' },
          ['NetCommand'] = { 'Instance', 'RegisterSendCommand', 'RemoveSendCommand', 'Execute' },
        }
    )");
    EXPECT_EQ(Eval(ltest::kMissingSurface), "");
    EXPECT_EQ(Eval("return tostring(Ostrel.TcpClient() ~= nil and Brimwork.ByteBuffer() ~= nil)"), "true");
}

} // namespace
