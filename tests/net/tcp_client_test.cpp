// TcpClient against an in-process loopback server: framing both ways, reassembly, the hand-over in
// UnpackAll, losses and connect results reported once, and what a reconnect or a released client
// leaves behind. The suites run under ThreadSanitizer in CI.
#include "net/TcpClient.h"
#include "net_server.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using namespace nettest;
using Ostrel::TcpClient;

// Calls UnpackAll until the condition holds (true) or the time is up (false).
bool Pump(TcpClient& client, const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // UnpackAll comes before both checks, so even a zero timeout pumps once, and the condition
        // sees whatever this call has just delivered.
        client.UnpackAll();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// Pumps for a while and expects nothing to change meanwhile.
void PumpFor(TcpClient& client, std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    // There is no early exit here: the whole time passes, so a late or repeated callback has a
    // chance to show up before the caller checks its counters.
    while (std::chrono::steady_clock::now() < until) {
        client.UnpackAll();
        std::this_thread::sleep_for(1ms);
    }
}

// A client with recording callbacks.
struct Recorder {
    TcpClient client;
    std::vector<Bytes> bodies;
    std::vector<std::uint16_t> lengths;
    std::vector<bool> results;
    int losses = 0;

    // The callbacks capture this, so a Recorder has to stay at one address once it is built. The
    // test that releases it early holds it by unique_ptr for that reason. The vectors have no
    // lock, which is fine only while the callbacks run on the thread that pumps.
    Recorder() {
        client.RegisterMessageUnPack([this](const net::ByteArray& body, std::uint16_t length) {
            bodies.push_back(body);
            lengths.push_back(length);
        });
        client.RegisterDisconnect([this] { ++losses; });
        // Only the payload is returned, so neither the protocol id nor the session id appears in
        // the frames the peer reads.
        client.RegisterMessagePack([](const std::shared_ptr<Protocol>& p) { return p->Bytes(); });
    }
    void Connect(int port) {
        client.Connect("127.0.0.1", port, [this](bool ok) { results.push_back(ok); });
    }
    // Connects and waits for the result.
    bool ConnectNow(int port) {
        Connect(port);
        // Results are never cleared, so this waits properly only for a Recorder's first connect.
        // On a later call an older result would end the wait at once.
        return Pump(client, [this] { return !results.empty(); }) && results.back();
    }
};

class ThreadedTcpClient : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with a
    // server that has no port.
    void SetUp() override { ASSERT_TRUE(server.ok()); }
    Server server;
    vtest::LogCapture log;
};

TEST_F(ThreadedTcpClient, ConnectReportsTrueOnceAndLogsTheTarget) {
    Recorder r;
    EXPECT_FALSE(r.client.IsConnected());
    r.Connect(server.port());
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(Pump(r.client, [&] { return !r.results.empty(); }));
    EXPECT_EQ(r.results, std::vector<bool>{true});
    EXPECT_TRUE(r.client.IsConnected());
    // A second report of the same connect would come in during this extra pumping and raise the
    // count checked below.
    PumpFor(r.client, 30ms);
    EXPECT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.losses, 0);
    EXPECT_TRUE(log.contains("连接服务器:127.0.0.1:" + std::to_string(server.port())));
}

TEST_F(ThreadedTcpClient, BodiesGoOutWithABigEndianLength) {
    Recorder r;
    // This succeeds before Accept is called because the kernel completes the handshake from the
    // listen backlog. Accept then picks up the connection that is already waiting.
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    // 300 is 0x012C, so the two length bytes differ and a swapped order would be noticed. The peer
    // reads 302 bytes, 2 of length and 300 of body.
    Bytes body = Pattern(300);
    r.client.SendMessage(body);
    Bytes got;
    ASSERT_TRUE(peer->Receive(302, got));
    EXPECT_EQ(got[0], 0x01);
    EXPECT_EQ(got[1], 0x2C);
    EXPECT_EQ(Bytes(got.begin() + 2, got.end()), body);

    // Through the pack function: the body is what it returns for the message.
    auto p = r.client.QueueSend(7, Text("hello"));
    EXPECT_EQ(p->ProtocolId(), 7u);
    ASSERT_TRUE(peer->ReceiveFrame(got));
    EXPECT_EQ(got, Text("hello"));
    r.client.QueueSendWithProto(std::make_shared<Protocol>(8, Text("again"), 99));
    ASSERT_TRUE(peer->ReceiveFrame(got));
    EXPECT_EQ(got, Text("again"));
}

TEST_F(ThreadedTcpClient, ManySendsArriveWholeAndInOrder) {
    // Large bodies make the kernel take each write in parts; interleaved writes would mix them.
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    const int count = 40;
    std::vector<Bytes> sent;
    for (int i = 0; i < count; ++i) {
        // Odd messages have the full 65535 bytes, even ones grow from 1 byte at i = 0 to 1407 at i
        // = 38. The seed is the message number, so two bodies of equal size still differ and a
        // swap would be caught.
        sent.push_back(Pattern(i % 2 ? 65535 : 1 + i * 37, static_cast<std::uint8_t>(i)));
    }
    std::vector<Bytes> received;
    // The peer has to read while this thread sends: the twenty large frames alone are 20 * 65537 =
    // 1310740 bytes, more than should have to fit in socket buffers. Only the reader touches
    // received until the join.
    std::thread reader([&] {
        Bytes body;
        // The size is checked first, so the reader stops after the last message instead of waiting
        // for another. A lost frame ends the loop through the receive timeout, and the count check
        // after the join then fails.
        while (received.size() < sent.size() && peer->ReceiveFrame(body)) {
            received.push_back(body);
        }
    });
    for (auto& b : sent) {
        r.client.SendMessage(b);
    }
    reader.join();
    // This has to be fatal, because the loop below indexes received by message number.
    ASSERT_EQ(received.size(), sent.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(received[i], sent[i]) << "message " << i;
    }
    EXPECT_EQ(r.losses, 0);
}

TEST_F(ThreadedTcpClient, OversizeBodyIsRefusedAndNothingIsSent) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    // 65536 is one more than a 16-bit length can hold; cut to two bytes it would read as 0.
    EXPECT_THROW(r.client.SendMessage(Bytes(65536, 1)), std::length_error);
    // The message passed in is empty and only the packed result is too large, so the limit must
    // apply to what the pack function returns.
    r.client.RegisterMessagePack([](const std::shared_ptr<Protocol>&) { return Bytes(70000, 2); });
    EXPECT_THROW(r.client.QueueSend(1, {}), std::length_error);
    // Not even a length header may have gone out before the refusal, or the large frame sent later
    // would be read out of step.
    EXPECT_TRUE(peer->Quiet(50ms));
    PumpFor(r.client, 20ms);
    EXPECT_EQ(r.losses, 0);
    EXPECT_TRUE(r.client.IsConnected());

    // The largest body that fits goes out as FF FF.
    Bytes largest = Pattern(65535);
    r.client.SendMessage(largest);
    Bytes got;
    ASSERT_TRUE(peer->Receive(2 + 65535, got));
    EXPECT_EQ(got[0], 0xFF);
    EXPECT_EQ(got[1], 0xFF);
    EXPECT_EQ(Bytes(got.begin() + 2, got.end()), largest);
}

TEST_F(ThreadedTcpClient, PackErrorsReachTheCaller) {
    Recorder r;
    TcpClient bare;
    // Neither client is connected, but a missing connection is only logged, so what is thrown here
    // comes from packing. The bare client has no pack function at all.
    EXPECT_THROW(bare.Send(bare.CreateProtocol(1, {})), std::logic_error);
    r.client.RegisterMessagePack(
        [](const std::shared_ptr<Protocol>&) -> Bytes { throw std::runtime_error("bad"); });
    EXPECT_THROW(r.client.QueueSend(1, {}), std::runtime_error);
}

TEST_F(ThreadedTcpClient, LengthAndBodyInPiecesMakeOneFrame) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    Bytes body = Pattern(300, 3);
    Bytes frame = Frame(body);
    // The two length bytes travel separately, so the client has to keep the first one across
    // reads. The pauses give each piece time to arrive by itself.
    ASSERT_TRUE(peer->Send({frame[0]}));
    std::this_thread::sleep_for(15ms);
    ASSERT_TRUE(peer->Send({frame[1]}));
    std::this_thread::sleep_for(15ms);
    // The 302-byte frame leaves 300 body bytes, sent from offsets 2, 102 and 202. The check for a
    // partial body runs after the first two pieces and is skipped for the last, since 202 + 100 is
    // the end of the frame.
    for (std::size_t at = 2; at < frame.size(); at += 100) {
        ASSERT_TRUE(peer->Send(Bytes(frame.begin() + at, frame.begin() + std::min(frame.size(), at + 100))));
        std::this_thread::sleep_for(15ms);
        r.client.UnpackAll();
        if (at + 100 < frame.size()) {
            EXPECT_TRUE(r.bodies.empty()) << "a partial body was handed over";
        }
    }
    ASSERT_TRUE(Pump(r.client, [&] { return !r.bodies.empty(); }));
    ASSERT_EQ(r.bodies.size(), 1u);
    EXPECT_EQ(r.bodies[0], body);
    EXPECT_EQ(r.lengths[0], 300);
}

TEST_F(ThreadedTcpClient, FramesQueuedBeforeOneUnpackAllComeInOrder) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    Bytes both = Frame(Text("first"));
    Bytes second = Frame(Text("second"));
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->Send(both));
    auto until = std::chrono::steady_clock::now() + 5s;
    // The wait watches the queue without calling UnpackAll, because pumping here could take the
    // first frame out before the second is in. The single call below then has both to deliver.
    while (r.client.QueuedCount() < 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(r.client.QueuedCount(), 2u);
    r.client.UnpackAll();
    ASSERT_EQ(r.bodies.size(), 2u);
    EXPECT_EQ(r.bodies[0], Text("first"));
    EXPECT_EQ(r.bodies[1], Text("second"));
    EXPECT_EQ(r.client.QueuedCount(), 0u);
}

TEST_F(ThreadedTcpClient, UnpackErrorsAreLoggedAndTheNextBodyStillRuns) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    std::vector<Bytes> seen;
    // This replaces the Recorder's own callback, so bodies go to seen and r.bodies stays empty.
    r.client.RegisterMessageUnPack([&](const net::ByteArray& body, std::uint16_t) {
        seen.push_back(body);
        if (seen.size() == 1) {
            throw std::runtime_error("broken message");
        }
    });
    ASSERT_TRUE(peer->SendFrame(Text("a")));
    ASSERT_TRUE(peer->SendFrame(Text("b")));
    // The throw on "a" must cost only that message: "b" is still delivered, whether both arrive in
    // one UnpackAll or in two.
    ASSERT_TRUE(Pump(r.client, [&] { return seen.size() == 2; }));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "Unpack msg Exception:broken message"));

    // Registering null removes the callback. A body that arrives afterwards is reported as an
    // unpack error in the log, and the connection stays up.
    r.client.RegisterMessageUnPack(nullptr);
    ASSERT_TRUE(peer->SendFrame(Text("c")));
    ASSERT_TRUE(
        Pump(r.client, [&] { return log.contains("Unpack msg Exception:no unpack function registered"); }));
    EXPECT_EQ(r.losses, 0);
}

TEST_F(ThreadedTcpClient, ZeroLengthFrameEndsTheConnectionAndIsReportedOnce) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    // The peer sends 00 04, the text "last", then 00 00. The complete frame ahead of the zero
    // length must still be handed over.
    Bytes bytes = Frame(Text("last"));
    bytes.push_back(0);
    bytes.push_back(0);
    ASSERT_TRUE(peer->Send(bytes));
    ASSERT_TRUE(Pump(r.client, [&] { return r.losses > 0; }));
    EXPECT_EQ(r.bodies, std::vector<Bytes>{Text("last")});
    EXPECT_FALSE(r.client.IsConnected());
    EXPECT_TRUE(log.contains("Socket Recv0 Close"));
    EXPECT_TRUE(log.contains("Ostrel.TcpClient IsConnected:False"));
    EXPECT_TRUE(peer->WaitClosed()); // the client closed its socket

    // Once: a callback registered again hears nothing more from this connection.
    r.client.RegisterDisconnect([&] { ++r.losses; });
    PumpFor(r.client, 50ms);
    EXPECT_EQ(r.losses, 1);
    EXPECT_EQ(log.count("IsConnected:"), 1u);
}

TEST_F(ThreadedTcpClient, ServerClosingMidFrameIsALossWithoutAPartialBody) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);

    // The length 0x0010 announces 16 body bytes but only 5 follow, so the frame can never be
    // completed.
    Bytes bytes{0x00, 0x10, 1, 2, 3, 4, 5};
    ASSERT_TRUE(peer->Send(bytes));
    std::this_thread::sleep_for(10ms);
    peer->Close();
    ASSERT_TRUE(Pump(r.client, [&] { return r.losses > 0; }));
    EXPECT_TRUE(r.bodies.empty());
    // An end of stream from the server logs the same line as a frame of length zero.
    EXPECT_TRUE(log.contains("Socket Recv0 Close"));
    PumpFor(r.client, 30ms);
    EXPECT_EQ(r.losses, 1);
}

TEST_F(ThreadedTcpClient, FailedConnectReportsFalseOnce) {
    Server refusing(0, false); // bound, not listening: connections are refused
    ASSERT_TRUE(refusing.ok());
    Recorder r;
    r.Connect(refusing.port());
    ASSERT_TRUE(Pump(r.client, [&] { return !r.results.empty(); }));
    EXPECT_EQ(r.results, std::vector<bool>{false});
    EXPECT_FALSE(r.client.IsConnected());
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "Socket Connect Exception:"));
    // Pumping on shows that the failure is neither repeated nor followed by a retry that reports
    // again.
    PumpFor(r.client, 30ms);
    EXPECT_EQ(r.results.size(), 1u);
}

TEST_F(ThreadedTcpClient, ConnectOnAConnectedClientDoesNothing) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    bool called = false;
    r.client.Connect("127.0.0.1", server.port(), [&](bool) { called = true; });
    // A second connection would be waiting in the listen queue, so 100 ms without one shows that
    // the call opened no socket.
    EXPECT_EQ(server.Accept(100ms), nullptr);
    PumpFor(r.client, 30ms);
    // The ignored call drops its callback too, so a caller cannot wait for it to learn that the
    // client was already connected.
    EXPECT_FALSE(called);
    EXPECT_EQ(log.count("连接服务器:"), 1u);
    // The first connection still works.
    ASSERT_TRUE(peer->SendFrame(Text("still")));
    ASSERT_TRUE(Pump(r.client, [&] { return !r.bodies.empty(); }));
}

TEST_F(ThreadedTcpClient, BadTargetsThrowToTheCaller) {
    TcpClient client;
    // The port is checked before it is narrowed to 16 bits, where 70000 would turn into 4464 and
    // -1 into 65535. The error is thrown from Connect itself, not reported through the callback.
    EXPECT_THROW(client.Connect("127.0.0.1", 70000, nullptr), std::out_of_range);
    EXPECT_THROW(client.Connect("127.0.0.1", -1, nullptr), std::out_of_range);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(ThreadedTcpClient, SendingWithoutAConnectionIsLoggedAndALoss) {
    Recorder r;
    // Unlike a pack error, a missing connection does not throw to the sender. It is logged, and
    // the loss has been reported by the end of the next UnpackAll.
    r.client.SendMessage(Text("nobody"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "Socket Send Exception:"));
    r.client.UnpackAll();
    EXPECT_EQ(r.losses, 1);
    EXPECT_TRUE(r.client.Close()); // without a socket
}

TEST_F(ThreadedTcpClient, DisconnectLogsShutsDownAndReportsTheLoss) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    r.client.Disconnect();
    EXPECT_TRUE(log.contains("断开服务器:127.0.0.1:" + std::to_string(server.port())));
    EXPECT_TRUE(peer->WaitClosed());
    EXPECT_FALSE(r.client.IsConnected());
    // One call is enough, with no waiting: Disconnect has already recorded the loss by the time it
    // returns.
    r.client.UnpackAll();
    EXPECT_EQ(r.losses, 1);
    // The aborted read that follows closing is not a second loss.
    r.client.RegisterDisconnect([&] { ++r.losses; });
    PumpFor(r.client, 50ms);
    EXPECT_EQ(r.losses, 1);
    // Disconnect on a client that is not connected logs nothing.
    log.clear();
    r.client.Disconnect();
    EXPECT_FALSE(log.contains("断开服务器:"));
}

TEST_F(ThreadedTcpClient, OnDestroyReportsTheLossAtOnce) {
    Recorder r;
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    // No UnpackAll follows, so the loss callback must have run before OnDestroy returns, on the
    // calling thread.
    r.client.OnDestroy();
    EXPECT_EQ(r.losses, 1);
    EXPECT_FALSE(r.client.IsConnected());
    EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(ThreadedTcpClient, ReconnectStartsANewSessionAndKeepsCountingIds) {
    Recorder r;
    // This takes id 0 before there is a connection. The next id, drawn after the reconnect, is 1,
    // so a new session does not restart the count.
    EXPECT_EQ(r.client.CreateProtocol(1, {})->SessionId(), 0u);
    ASSERT_TRUE(r.ConnectNow(server.port()));
    auto first = server.Accept();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->SendFrame(Text("one")));
    ASSERT_TRUE(Pump(r.client, [&] { return r.bodies.size() == 1; }));
    first->Close();
    // Waiting for the loss makes sure the old connection is finished before the reconnect begins.
    ASSERT_TRUE(Pump(r.client, [&] { return r.losses == 1; }));

    r.client.ReConnect(); // to the same target, without a callback
    auto second = server.Accept();
    ASSERT_TRUE(second);
    // There is no callback to wait for, so the connected state itself is polled.
    ASSERT_TRUE(Pump(r.client, [&] { return r.client.IsConnected(); }));
    EXPECT_EQ(r.results.size(), 1u); // the first connect's callback is not called again
    EXPECT_EQ(r.client.CreateProtocol(1, {})->SessionId(), 1u);
    ASSERT_TRUE(second->SendFrame(Text("two")));
    ASSERT_TRUE(Pump(r.client, [&] { return r.bodies.size() == 2; }));
    EXPECT_EQ(r.bodies[1], Text("two"));
}

// A server whose accept queue is full: a connect to it stays pending until Release(), after which
// every connection is accepted and sent one frame with `greeting`.
class StallingServer {
public:
    explicit StallingServer(std::string greeting) : server_(0), greeting_(std::move(greeting)) {
        // With a backlog of 0 Linux still holds one completed connection, and the filler takes
        // that place. Later handshakes are left unanswered, and the connecting side keeps retrying
        // them.
        filler_ = server_.Dial();
        std::this_thread::sleep_for(20ms); // the filler's handshake fills the queue
    }
    ~StallingServer() {
        // The flag must be set before the join, since it is what ends the accept loop. The loop
        // looks at it at least about every 10 ms, the limit of each Accept.
        stop_ = true;
        // The thread exists only after Release, and a skipped test can end without it.
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(filler_);
    }
    bool ok() const { return server_.ok(); }
    int port() const { return server_.port(); }
    int accepted() const { return accepted_.load(); }
    // Call this at most once: assigning to a std::thread that is still running terminates the
    // program.
    void Release() {
        thread_ = std::thread([this] {
            // Keeping the peers here holds the accepted connections open until the thread ends.
            // Dropping one would close it, and the client would see a loss.
            std::vector<std::unique_ptr<Peer>> peers;
            while (!stop_) {
                if (auto peer = server_.Accept(10ms)) {
                    peer->SendFrame(Text(greeting_));
                    peers.push_back(std::move(peer));
                    ++accepted_;
                }
            }
        });
    }

private:
    Server server_;
    std::string greeting_;
    int filler_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
};

TEST_F(ThreadedTcpClient, ReconnectWhileTheFirstConnectIsPendingSeesNothingOfTheFirst) {
    StallingServer a("stale"), b("fresh");
    ASSERT_TRUE(a.ok() && b.ok());
    Recorder r;
    bool firstCalled = false;
    r.client.Connect("127.0.0.1", a.port(), [&](bool) { firstCalled = true; });
    // The first connect gets 50 ms to finish. If its callback runs in that time, the full queue
    // did not stall it and the case below cannot be built.
    PumpFor(r.client, 50ms);
    if (firstCalled) {
        GTEST_SKIP() << "this kernel refuses connections to a full accept queue instead of stalling them";
    }

    // The second attempt closes the first socket; that socket's aborted connect must neither report
    // the pending second attempt early nor call anything.
    r.Connect(b.port());
    PumpFor(r.client, 150ms);
    EXPECT_FALSE(firstCalled);
    EXPECT_TRUE(r.results.empty()) << "a stale completion reported the pending attempt";

    a.Release();
    b.Release();
    // A stalled connect gets through only when the kernel repeats its handshake packet, after
    // about a second at first and then at growing intervals. That is why the limit is longer than
    // the usual five seconds.
    ASSERT_TRUE(Pump(
        r.client, [&] { return !r.results.empty() && !r.bodies.empty(); }, 8000ms));
    EXPECT_EQ(r.results, std::vector<bool>{true});
    PumpFor(r.client, 100ms);
    // Server a greets whatever it accepts with "stale", so that text among the bodies would show
    // data crossing over from the abandoned attempt.
    EXPECT_EQ(r.bodies, std::vector<Bytes>{Text("fresh")});
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(r.losses, 0);
    EXPECT_EQ(a.accepted(), 1); // only the filler: the first socket never arrived
}

TEST_F(ThreadedTcpClient, ClientReleasedWhileReadingClosesItsSocketSafely) {
    auto r = std::make_unique<Recorder>();
    ASSERT_TRUE(r->ConnectNow(server.port()));
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    // The length says 5 bytes and only 2 arrive, so the client is still waiting for 3 when it is
    // released.
    ASSERT_TRUE(peer->Send({0x00, 0x05, 'h', 'a'})); // a read is outstanding mid-frame
    std::this_thread::sleep_for(10ms);
    r.reset();
    EXPECT_TRUE(peer->WaitClosed());
    // The outstanding read ends as aborted.
    auto until = std::chrono::steady_clock::now() + 5s;
    // The aborted read finishes on another thread, possibly after the destructor has returned, so
    // its log line is waited for.
    while (!log.contains("Socket Close") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(log.contains("Socket Close"));
    // Added to "ha" these bytes would complete the announced five, so a read that was still alive
    // would now have a whole body to hand over.
    peer->Send({'l', 'f', '!'}); // may fail: the client is gone
    peer->Close();
    std::this_thread::sleep_for(20ms); // the I/O threads finish with the released client's state
}

TEST_F(ThreadedTcpClient, ClientReleasedWhileConnectingIsSafe) {
    StallingServer a("late");
    ASSERT_TRUE(a.ok());
    auto client = std::make_unique<TcpClient>();
    // The connect stays pending because the accept queue is full. Once the client is gone the
    // callback must not run, not even to report failure.
    client->Connect("127.0.0.1", a.port(), [](bool) { FAIL() << "called after release"; });
    std::this_thread::sleep_for(10ms);
    client.reset();
    // With the queue open again, a connect attempt that had outlived its client could now
    // complete, and the pause gives its callback time to show.
    a.Release();
    std::this_thread::sleep_for(50ms);
}

} // namespace

TEST(TcpClientProtocol, SessionIdsCountFromZero) {
    Ostrel::TcpClient client;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        // Each CreateProtocol draws the next id, whether or not the message is ever sent, and
        // needs no connection.
        ids.push_back(client.CreateProtocol(5, nettest::Text("x"))->SessionId());
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(TcpClientProtocol, ProtocolKeepsWhatItWasMadeWith) {
    Protocol p(42, {1, 2, 3}, 9);
    EXPECT_EQ(p.ProtocolId(), 42u);
    EXPECT_EQ(p.Bytes(), (net::ByteArray{1, 2, 3}));
    EXPECT_EQ(p.SessionId(), 9u);
    EXPECT_FALSE(p.IsEncode());
    // The key keeps only the low 16 bits: 0x12345 becomes 0x2345, and -1 becomes 0xFFFF. Setting a
    // key is also what turns IsEncode on.
    p.SetEncode(0x12345);
    EXPECT_TRUE(p.IsEncode());
    EXPECT_EQ(p.GetEncodeKey(), 0x2345);
    p.SetEncode(-1);
    EXPECT_EQ(p.GetEncodeKey(), 0xFFFF);
}
