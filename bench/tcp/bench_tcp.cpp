// Receiving 256-byte frames from a loopback server: through TcpClient (I/O threads, the locked queue
// and UnpackAll into an unpack callback) against a plain blocking socket loop reading the same frames
// on the calling thread. Each iteration takes 1000 frames; compare items per second.
//
// BM_TcpClientLuaUnpack is the game's own path: a script owns the client, calls UnpackAll and reads
// each body in its Lua unpack function. Goal: at least half the raw loop's frames per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "lua/FileFinder.h"
#include "lua/Registry.h"
#include "lua/State.h"
#include "net/TcpClient.h"
#include "net/lua_net.h"
#include "net/net_server.h"

namespace {

using namespace nettest;

// With the two-byte length in front, a frame takes 258 bytes on the wire; the byte counts below
// use kBody + 2.
constexpr std::size_t kBody = 256;
constexpr int kBatch = 1000;

// Accepts one connection and writes frames to it until the reader goes away.
class FrameFeeder {
public:
    // Packs 256 frames into one chunk, 256 * 258 = 66048 bytes, so that one Send carries many
    // frames. The thread starts last because it reads chunk_ straight away.
    FrameFeeder() {
        Bytes frame = Frame(Pattern(kBody));
        for (int i = 0; i < 256; ++i) {
            chunk_.insert(chunk_.end(), frame.begin(), frame.end());
        }
        thread_ = std::thread([this] {
            auto peer = server_.Accept();
            while (peer && !stop_ && peer->Send(chunk_)) {
            }
        });
    }
    // stop_ is looked at only between sends, so a Send that waits for a reader ends only with the
    // connection. The reader must therefore be closed before this join; the benchmarks end their
    // client or socket first.
    ~FrameFeeder() {
        stop_ = true;
        thread_.join();
    }
    int port() const { return server_.port(); }

private:
    Server server_;
    Bytes chunk_;
    std::atomic<bool> stop_{false};
    // Declared last, so the server, the chunk and the flag it uses are built before it.
    std::thread thread_;
};

void BM_TcpClientUnpackAll(benchmark::State& state) {
    engine::Log::SetEcho(false);
    FrameFeeder feeder;
    int64_t frames = 0;
    std::uint64_t checksum = 0;
    {
        Ostrel::TcpClient client;
        bool connected = false;
        client.RegisterMessageUnPack([&](const net::ByteArray& body, std::uint16_t length) {
            // Reads the last byte, index 255 for a 256-byte body, so each body is really touched.
            checksum += body[length - 1];
            ++frames;
        });
        client.Connect("127.0.0.1", feeder.port(), [&](bool ok) { connected = ok; });
        auto until = std::chrono::steady_clock::now() + 5s;
        // Keeps pumping the client while it waits for the connect callback, for at most five
        // seconds.
        while (!connected && std::chrono::steady_clock::now() < until) {
            client.UnpackAll();
        }
        if (!connected) {
            state.SkipWithError("no connection");
            return;
        }
        for (auto _ : state) {
            // One UnpackAll may deliver more than is still wanted. The surplus counts towards the
            // next round: when 1040 frames have come in, the next target is 2040. The totals use
            // `frames` itself, so nothing is lost.
            int64_t target = frames + kBatch;
            while (frames < target) {
                client.UnpackAll();
            }
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * static_cast<int64_t>(kBody + 2));
}
// Wall time, because much of the work runs on the client's own threads and would be missing from
// this thread's CPU time.
BENCHMARK(BM_TcpClientUnpackAll)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The script side: the unpack function touches the body (its last byte) like a reader would.
constexpr const char* kScript = R"lua(
frames, checksum, connected = 0, 0, false
client = Ostrel.TcpClient()
client:RegisterMessageUnPack(function(buffer, length)
    checksum = checksum + buffer:byte(length)
    frames = frames + 1
end)
function connect(port)
    client:Connect('127.0.0.1', port, function(ok) connected = ok end)
end
function wait_connected(seconds)
    local until_ = os.clock() + seconds
    while not connected and os.clock() < until_ do client:UnpackAll() end
    return connected
end
function pump(count)
    local target = frames + count
    while frames < target do client:UnpackAll() end
    return frames
end
)lua";

void BM_TcpClientLuaUnpack(benchmark::State& state) {
    engine::Log::SetEcho(false);
    FrameFeeder feeder;
    int64_t frames = 0;
    {
        engine::Engine engine;
        lua::FileFinder finder;
        lua::State lua;
        // Must come before the script, which creates its Ostrel.TcpClient while it is being
        // loaded.
        RegisterNet(lua.registry());
        lua.DoString(kScript, "bench_tcp");
        lua.CallFunction("connect", {feeder.port()});
        auto ok = lua.CallFunction("wait_connected", {5});
        // Three ways to fail: the call itself, a call without results, and a false result after
        // five seconds without a connection.
        if (!ok || ok->empty() || !ok->front().ToBool()) {
            state.SkipWithError("no connection");
            return;
        }
        lua::LuaRef pump = lua.GetFunction("pump");
        for (auto _ : state) {
            // The loop over the frames runs inside Lua, so a round crosses from C++ into the
            // script's `pump` only once.
            pump.Call(kBatch);
        }
        // Read while the Lua state still exists; like the C++ counter it includes frames beyond
        // the last target.
        frames = static_cast<int64_t>(lua::LuaRef::Global(lua.L(), "frames").ToNumber());
        // Closing the client, dropping the global and collecting ends the connection here, before
        // the feeder waits for its thread.
        lua.DoString("client:Close() client = nil");
        lua.Collect();
    }
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * static_cast<int64_t>(kBody + 2));
}
BENCHMARK(BM_TcpClientLuaUnpack)->Unit(benchmark::kMicrosecond)->UseRealTime();

// TCP is a byte stream, so recv may return less than asked: of 256 bytes, 100 may come first and
// the other 156 go to into + 100. Returns false when the peer closes (0) or on an error
// (negative); `into` may then be partly filled.
bool ReadExactly(int fd, std::uint8_t* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::recv(fd, into + done, count - done, 0);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void BM_RawBlockingSocket(benchmark::State& state) {
    FrameFeeder feeder;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(feeder.port()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        state.SkipWithError("no connection");
        ::close(fd);
        return;
    }
    int64_t frames = 0;
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            std::uint8_t header[2];
            if (!ReadExactly(fd, header, 2)) {
                state.SkipWithError("connection ended");
                break;
            }
            // The length comes high byte first: 1 and 0 give 1 << 8 | 0 = 256. A new buffer is
            // made for each frame, so its allocation is part of the raw time.
            net::ByteArray body(static_cast<std::size_t>(header[0] << 8 | header[1]));
            if (!ReadExactly(fd, body.data(), body.size())) {
                state.SkipWithError("connection ended");
                break;
            }
            // Touches the last byte, the same work the other two benchmarks do per frame.
            checksum += body.back();
            ++frames;
        }
    }
    ::close(fd);
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * static_cast<int64_t>(kBody + 2));
}
BENCHMARK(BM_RawBlockingSocket)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
