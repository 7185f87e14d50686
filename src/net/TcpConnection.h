#pragma once
// One socket of a TCP client, for one generation of its link. It connects to the resolved addresses
// in turn, then reads frame after frame (one read outstanding) into the link's queue, and writes the
// frames it is given one at a time, in order. Every call on the socket happens under the
// connection's lock, on whichever thread, so the main thread can shut it down or close it while I/O
// threads read and write. Each outstanding operation holds the connection (and through it the link),
// so the client that made it may go away at any time; closing the socket ends those operations.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "net/ByteArray.h"
#include "net/FrameReader.h"

namespace net {

class TcpLink;

class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
public:
    using Endpoints = std::vector<asio::ip::tcp::endpoint>;

    // Opens a stream socket of that protocol with keep-alive on and the Nagle delay off. Throws
    // asio::system_error when the socket cannot be made.
    TcpConnection(std::shared_ptr<TcpLink> link, asio::ip::tcp protocol);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to the endpoints in turn (those of the socket's protocol); the link hears the end of
    // the attempt, and the frames read afterwards, under `generation`.
    void StartConnect(std::uint64_t generation, Endpoints endpoints);

    // Queues a whole frame behind those not yet written. Throws std::runtime_error when the socket
    // is not connected.
    void Send(ByteArray frame);

    bool IsConnected() const { return connected_.load(std::memory_order_acquire); }
    // Shuts down both directions of a connected socket; the error, if any. Nothing for a socket that
    // is not connected.
    std::error_code Shutdown();
    // Closes the socket; outstanding operations end as aborted. Safe to call more than once.
    void Close();

    std::uint64_t generation() const { return generation_; }

    // Reads taken without waiting after one completion, before going back to the I/O threads (keeps
    // one busy connection from holding a thread for long).
    static constexpr int kReadsPerWakeUp = 1024;

private:
    void ConnectTo(std::size_t index);
    void OnConnect(std::size_t index, const std::error_code& error);
    void ReadNext();
    void OnReceive(const std::error_code& error, std::size_t count);
    // Counts bytes read into the reader, collecting a completed body; false at a frame of length 0.
    bool Consume(std::size_t count, std::vector<ByteArray>& ready);
    void ReceiveFailed(const std::error_code& error, bool inBody);
    void WriteNext();
    void OnWritten(const std::error_code& error, std::size_t count);
    void Lost();
    void ApplyOptions();

    std::shared_ptr<TcpLink> link_;
    asio::ip::tcp protocol_;
    std::uint64_t generation_ = 0;
    Endpoints endpoints_;

    mutable std::mutex mutex_; // every call on socket_, and the write queue
    asio::ip::tcp::socket socket_;
    bool closed_ = false;
    std::deque<ByteArray> writeQueue_;
    std::size_t written_ = 0; // bytes of writeQueue_.front() already written
    bool writing_ = false;

    std::atomic<bool> connected_{false};
    FrameReader reader_; // only the one outstanding read touches it
};

} // namespace net
