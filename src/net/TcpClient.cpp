/*
 * Connects scripts to the game server through callbacks. Connect starts an attempt and returns;
 * its result, received bodies and losses are gathered in the shared link and acted on when
 * UnpackAll is called, so it must be called regularly. Outgoing messages pass through the pack
 * function into SendMessage, which frames them for the socket.
 */
#include "net/TcpClient.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <asio/ip/tcp.hpp>

#include "engine/core/Log.h"
#include "net/Frame.h"
#include "net/NetIo.h"
#include "net/TcpConnection.h"
#include "net/TcpLink.h"

namespace Ostrel {

using engine::Log;

namespace {

// Holds everything that can fail to be made, so that Connect can build it before it changes its
// own state.
struct NewSocket {
    std::shared_ptr<net::TcpConnection> connection;
    net::TcpConnection::Endpoints endpoints;
};

// Resolves the host and makes a socket for the family of its first address. Both throw.
NewSocket InitSocket(const std::shared_ptr<net::TcpLink>& link, const std::string& host, int port) {
    if (port < 0 || port > 65535) {
        throw std::out_of_range("TcpClient.Connect: port " + std::to_string(port) + " is outside 0 to 65535");
    }
    // This is the blocking form of resolve: the caller waits for the lookup, and a failure throws.
    asio::ip::tcp::resolver resolver(net::NetIo::Context());
    auto results = resolver.resolve(host, std::to_string(port));
    NewSocket out;
    for (const auto& entry : results) {
        out.endpoints.push_back(entry.endpoint());
    }
    if (out.endpoints.empty()) {
        throw std::runtime_error("TcpClient.Connect: no address for " + host);
    }
    asio::ip::tcp protocol =
        out.endpoints.front().address().is_v6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4();
    out.connection = std::make_shared<net::TcpConnection>(link, protocol);
    return out;
}

} // namespace

TcpClient::TcpClient() : link_(std::make_shared<net::TcpLink>()) {}

// The link is retired first, so it is already retired when closing the socket has its effects.
TcpClient::~TcpClient() {
    link_->Retire();
    if (_socket) {
        _socket->Close();
    }
}

bool TcpClient::IsConnected() const {
    return _socket && _socket->IsConnected();
}

// Does nothing while connected, and the given callback is then dropped. During a pending attempt
// it starts over, and the earlier callback is replaced without being called.
void TcpClient::Connect(const std::string& host, int port, ConnectCallback callback) {
    if (IsConnected()) {
        return;
    }
    // Made before the old socket is closed: a bad port or an unknown host throws here and leaves
    // the socket, address and callback as they were.
    NewSocket fresh = InitSocket(link_, host, port);
    if (_socket) {
        _socket->Close();
    }
    _socket = std::move(fresh.connection);
    std::uint64_t generation = link_->BeginGeneration();
    _host = host;
    _port = port;
    ConnectedAction = std::move(callback);
    _connecting = true;
    Log::Info("连接服务器:" + host + ":" + std::to_string(port));
    // Comes last, when the callback and the generation of this attempt are in place.
    _socket->StartConnect(generation, std::move(fresh.endpoints));
}

void TcpClient::ReConnect() {
    Connect(_host, _port, nullptr);
}

void TcpClient::Send(const std::shared_ptr<Protocol>& p) {
    if (!PackAction) {
        throw std::logic_error("TcpClient.Send: no pack function registered");
    }
    SendMessage(PackAction(p));
}

// Each message takes the current session id and moves the counter on. QueueSend uses up an id even
// when its Send throws.
std::shared_ptr<Protocol> TcpClient::CreateProtocol(std::uint32_t id, net::ByteArray data) {
    auto p = std::make_shared<Protocol>(id, std::move(data), sessionID);
    ++sessionID;
    return p;
}

std::shared_ptr<Protocol> TcpClient::QueueSend(std::uint32_t id, net::ByteArray data) {
    auto p = CreateProtocol(id, std::move(data));
    Send(p);
    return p;
}

void TcpClient::QueueSendWithProto(const std::shared_ptr<Protocol>& p) {
    Send(p);
}

void TcpClient::SendMessage(const net::ByteArray& data) {
    // Tested outside the try block so that the caller gets the exception. BuildFrame would throw
    // for the same size, but inside the block that would be treated as a lost connection.
    if (data.size() > net::kMaxFrameBody) {
        throw std::length_error("TcpClient.SendMessage: a body of " + std::to_string(data.size()) +
                                " bytes does not fit in one frame (at most 65535 bytes)");
    }
    try {
        if (!_socket) {
            throw std::runtime_error("there is no socket");
        }
        _socket->Send(net::BuildFrame(data));
    } catch (const std::exception& e) {
        Log::Error(std::string("Socket Send Exception:") + e.what());
        // Socket errors do not reach the caller; they are logged and handed to the link as a loss.
        link_->MarkLostNow();
    }
}

// Works in a fixed order: bodies, then a loss, then the connect result. Messages received before a
// loss are thus still delivered, and the connect callback sees the state after the loss was
// handled.
void TcpClient::UnpackAll() {
    link_->TakeAll(tempRecvProtoList);
    // Handed over from a local list: an unpack function may call back into the client.
    std::vector<net::ByteArray> bodies;
    bodies.swap(tempRecvProtoList);
    for (const auto& body : bodies) {
        // Caught per body, so one that fails to unpack is logged and dropped while the rest still
        // go through.
        try {
            if (!UnpackAction) {
                throw std::logic_error("no unpack function registered");
            }
            UnpackAction(body, static_cast<std::uint16_t>(body.size()));
        } catch (const std::exception& e) {
            Log::Error(std::string("Unpack msg Exception:") + e.what());
        } catch (...) {
            Log::Error("Unpack msg Exception:unknown error");
        }
    }
    bodies.clear();
    // Swapped back only if the list is still empty, so nothing put there during a callback is
    // discarded.
    if (tempRecvProtoList.empty()) {
        tempRecvProtoList.swap(bodies); // keeps the capacity for the next frame
    }

    CheckLoss();

    if (link_->_connectOver.load(std::memory_order_acquire)) {
        // The callback is taken out and the flag cleared before the call, because the callback may
        // start a new Connect whose own callback and result must not be wiped afterwards.
        ConnectCallback callback = std::move(ConnectedAction);
        ConnectedAction = nullptr;
        _connecting = false;
        link_->_connectOver.store(false, std::memory_order_release);
        if (callback) {
            callback(IsConnected());
        }
    }
}

void TcpClient::CheckLoss() {
    if (!link_->disconnectedToggle.load(std::memory_order_acquire)) {
        return;
    }
    // The aborted operations that closing causes must not report the loss a second time.
    link_->DisarmLoss();
    if (_socket) {
        _socket->Close();
    }
    link_->disconnectedToggle.store(false, std::memory_order_release);
    Log::Info(std::string(kName) + " IsConnected:" + (IsConnected() ? "True" : "False"));
    if (DisconnectAction) {
        // The callback serves for one loss and must be registered again for the next. It is
        // cleared before the call, so it can register a new one or reconnect.
        DisconnectCallback callback = std::move(DisconnectAction);
        DisconnectAction = nullptr;
        callback();
    }
}

// Marks the loss even without a socket, and only shuts a live one down; CheckLoss does the closing
// and runs the disconnect callback. Returns false when the shutdown reports an error.
bool TcpClient::Close() {
    link_->MarkLostNow();
    if (_socket && _socket->IsConnected()) {
        std::error_code error = _socket->Shutdown();
        if (error) {
            Log::Error("Close():" + error.message());
            return false;
        }
    }
    return true;
}

void TcpClient::Disconnect() {
    if (IsConnected()) {
        Log::Info("断开服务器:" + _host + ":" + std::to_string(_port));
        Close();
    }
}

// Calls CheckLoss directly instead of leaving the loss to a later UnpackAll.
void TcpClient::OnDestroy() {
    Close();
    CheckLoss();
}

std::size_t TcpClient::QueuedCount() const {
    return link_->QueuedCount();
}

} // namespace Ostrel
