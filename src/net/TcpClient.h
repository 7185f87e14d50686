#pragma once
// The game-server connection. The scripts create a client, register their pack, unpack and loss
// functions and connect; every message goes out as one frame (a 16-bit big-endian body length, then
// the body) and frames are read on the I/O threads into a locked queue. Nothing reaches the scripts
// from those threads: UnpackAll, called on the main thread, hands over the queued bodies in arrival
// order and then reports a loss and the end of a connect attempt, each once.
//
// Each Connect closes the socket before it and starts a new generation; results and bodies of an
// older socket are dropped, so a reconnect never sees the previous session's replies. A body longer
// than a frame can carry is refused with an error to the caller. Destroying the client closes its
// socket; outstanding I/O keeps only the shared state alive until it has ended.
//
// Main thread only. No heartbeat, reconnect timer or time-out: the scripts decide.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ByteArray.h"
#include "net/Protocol.h"

namespace net {
class TcpConnection;
class TcpLink;
} // namespace net

namespace Ostrel {

class TcpClient {
public:
    using UnpackFunction = std::function<void(const net::ByteArray& buffer, std::uint16_t length)>;
    using ConnectCallback = std::function<void(bool connected)>;
    using PackFunction = std::function<net::ByteArray(const std::shared_ptr<Protocol>& protocol)>;
    using DisconnectCallback = std::function<void()>;

    // How the client names itself in the log.
    static constexpr const char* kName = "Ostrel.TcpClient";

    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool IsConnected() const;
    // Does nothing on a connected client (the callback is not called). Otherwise resolves the host
    // and makes a new socket (errors of both are thrown to the caller), then connects in the
    // background; the callback hears the result on the first UnpackAll after the attempt ended.
    void Connect(const std::string& host, int port, ConnectCallback callback);
    void ReConnect();

    void RegisterMessageUnPack(UnpackFunction f) { UnpackAction = std::move(f); }
    void RegisterMessagePack(PackFunction f) { PackAction = std::move(f); }
    void RegisterDisconnect(DisconnectCallback f) { DisconnectAction = std::move(f); }
    void UnRegisterDisconnect() { DisconnectAction = nullptr; }

    // Packs the message with the scripts' pack function (its errors, or a missing one, are thrown)
    // and sends the result.
    void Send(const std::shared_ptr<Protocol>& p);
    // A message with the next session id (0, 1, 2, ...; wraps after 4294967295).
    std::shared_ptr<Protocol> CreateProtocol(std::uint32_t id, net::ByteArray data);
    std::shared_ptr<Protocol> QueueSend(std::uint32_t id, net::ByteArray data);
    void QueueSendWithProto(const std::shared_ptr<Protocol>& p);
    // Sends the body as one frame behind those not yet written. A body over 65535 bytes throws
    // std::length_error and nothing is sent; any other failure is logged and marks the connection
    // lost.
    void SendMessage(const net::ByteArray& data);

    void UnpackAll();
    // Marks the connection lost and shuts a connected socket down. False (logged) when the shutdown
    // failed.
    bool Close();
    void Disconnect();
    // Close, then report the loss at once.
    void OnDestroy();

    // Bodies received and not yet handed over (for diagnostics and tests).
    std::size_t QueuedCount() const;

private:
    void CheckLoss();

    std::shared_ptr<net::TcpConnection> _socket;
    std::string _host;
    std::int32_t _port = 0;
    bool _connecting = false;
    std::shared_ptr<net::TcpLink> link_; // recvProtoQueue, disconnectedToggle and _connectOver
    std::vector<net::ByteArray> tempRecvProtoList;
    UnpackFunction UnpackAction;
    ConnectCallback ConnectedAction;
    PackFunction PackAction;
    DisconnectCallback DisconnectAction;
    std::uint32_t sessionID = 0;
};

} // namespace Ostrel
