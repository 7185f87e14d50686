/*
 * Drives one socket through a chain of completions: OnConnect moves on to the next address or
 * starts the first read, OnReceive feeds the frame reader and starts the next read, and OnWritten
 * works through the write queue. The lock is not recursive: ConnectTo, ReadNext and WriteNext
 * expect it held, while ReceiveFailed takes it itself. Where the link's lock is needed too, it is
 * taken second. StartConnect comes first, because it sets the generation that reports to the link
 * carry.
 */
#include "net/TcpConnection.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <asio/error.hpp>
#include <asio/post.hpp>

#include "engine/core/Log.h"
#include "net/NetIo.h"
#include "net/TcpLink.h"

namespace net {

using engine::Log;

TcpConnection::TcpConnection(std::shared_ptr<TcpLink> link, asio::ip::tcp protocol)
    : link_(std::move(link)), protocol_(protocol), socket_(NetIo::Context()) {
    // The options need an open descriptor, so the socket is opened first.
    socket_.open(protocol_);
    ApplyOptions();
}

TcpConnection::~TcpConnection() {
    std::error_code ignored;
    // No lock: outstanding operations hold a shared pointer, so none is left here. The overload
    // with an error code keeps the destructor from throwing.
    socket_.close(ignored);
}

void TcpConnection::ApplyOptions() {
    socket_.set_option(asio::socket_base::keep_alive(true));
    socket_.set_option(asio::ip::tcp::no_delay(true));
}

void TcpConnection::StartConnect(std::uint64_t generation, Endpoints endpoints) {
    std::lock_guard lock(mutex_);
    generation_ = generation;
    for (auto& e : endpoints) {
        // With an IPv4 socket and the list v4, v6, v4, two endpoints remain and are tried as 0 and
        // 1. If none remains, ConnectTo(0) reports host_not_found.
        if (e.protocol() == protocol_) {
            endpoints_.push_back(e);
        }
    }
    ConnectTo(0);
}

// Under mutex_.
void TcpConnection::ConnectTo(std::size_t index) {
    // asio does not run a handler inside the call that starts the operation, so starting one with
    // mutex_ held cannot deadlock with OnConnect, which locks it.
    auto self = shared_from_this();
    if (index >= endpoints_.size()) {
        // Nothing to try: report through the handler like any failed connect.
        asio::post(socket_.get_executor(),
                   [self, index] { self->OnConnect(index, asio::error::host_not_found); });
        return;
    }
    socket_.async_connect(endpoints_[index],
                          [self, index](const std::error_code& error) { self->OnConnect(index, error); });
}

void TcpConnection::OnConnect(std::size_t index, const std::error_code& error) {
    try {
        std::unique_lock lock(mutex_);
        if (!error && !closed_) {
            socket_.non_blocking(true); // for the reads that take what is already there
            // Set before FinishConnect below, so IsConnected already tells the result when the
            // main thread sees the attempt finished.
            connected_.store(true, std::memory_order_release);
            ReadNext();
        } else if (!closed_ && index + 1 < endpoints_.size()) {
            // The next address needs a fresh socket: a failed connect leaves this one unusable.
            std::error_code ignored;
            socket_.close(ignored);
            socket_.open(protocol_);
            ApplyOptions();
            ConnectTo(index + 1);
            // The attempt goes on, so the link is not told yet. With three addresses, failures at
            // 0 and 1 leave here; a failure at 2 takes the branch below and ends the attempt.
            return;
        } else {
            lock.unlock();
            Log::Error("Socket Connect Exception:" +
                       (error ? error : asio::error::operation_aborted).message());
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Socket Connect Exception:") + e.what());
    }
    link_->FinishConnect(generation_);
}

// Under mutex_.
void TcpConnection::ReadNext() {
    auto self = shared_from_this();
    try {
        std::span<std::uint8_t> next = reader_.NextBuffer();
        socket_.async_read_some(
            asio::buffer(next.data(), next.size()),
            [self](const std::error_code& error, std::size_t count) { self->OnReceive(error, count); });
    } catch (const std::exception& e) {
        Log::Error(std::string("Socket Receive1 Exception:") + e.what());
        Lost();
    }
}

void TcpConnection::OnReceive(const std::error_code& error, std::size_t count) {
    bool inBody = reader_.InBody();
    if (error || count == 0) {
        ReceiveFailed(error, inBody);
        return;
    }
    std::error_code failure;
    bool ended = false;
    try {
        std::vector<ByteArray> ready;
        // The reader needs no lock, as the read that just completed was the only one outstanding.
        // For a five-byte body, the completion with both length bytes gives More, the loop reads
        // the five bytes and gets Frame, and the next read finds the socket empty.
        ended = !Consume(count, ready);
        std::unique_lock lock(mutex_);
        // What the kernel already holds is read here without waiting, each read still exactly the
        // rest of the length or of the body; only an empty socket goes back to the I/O threads.
        for (int round = 0; !ended && !closed_ && round < kReadsPerWakeUp; ++round) {
            std::span<std::uint8_t> next = reader_.NextBuffer();
            inBody = reader_.InBody();
            std::size_t n = socket_.read_some(asio::buffer(next.data(), next.size()), failure);
            if (failure == asio::error::would_block || failure == asio::error::try_again) {
                // An empty socket is no failure; clearing the code lets the flow below reach
                // ReadNext.
                failure.clear();
                break;
            }
            if (failure || n == 0) {
                if (!failure) {
                    failure = asio::error::eof;
                }
                break;
            }
            ended = !Consume(n, ready);
        }
        // Queued before the next read starts, so bodies of the next completion cannot overtake them.
        if (!ready.empty()) {
            // This also precedes ReceiveFailed, so bodies that arrived ahead of the end are queued
            // before the loss is marked.
            link_->PushBodies(generation_, ready);
        }
        if (closed_ && !failure && !ended) {
            lock.unlock();
            Log::Info("Socket Close");
            return;
        }
        if (!failure && !ended) {
            ReadNext();
            return;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string(inBody ? "Socket Receive3 Exception:" : "Socket Receive2 Exception:") +
                   e.what());
        Lost();
        return;
    }
    // A frame of length 0 is the peer's way of ending the session.
    ReceiveFailed(ended ? asio::error::eof : failure, inBody);
}

bool TcpConnection::Consume(std::size_t count, std::vector<ByteArray>& ready) {
    switch (reader_.Commit(count)) {
    case FrameReader::Result::More:
        return true;
    case FrameReader::Result::Frame:
        ready.push_back(reader_.TakeBody());
        return true;
    case FrameReader::Result::End:
        return false;
    }
    return false;
}

void TcpConnection::ReceiveFailed(const std::error_code& error, bool inBody) {
    bool closedHere;
    {
        std::lock_guard lock(mutex_);
        closedHere = closed_;
    }
    // The cases differ only in how they are logged. Lost follows in each, and the link decides
    // whether the loss counts.
    if (!error || error == asio::error::eof) {
        Log::Info("Socket Recv0 Close");
    } else if (closedHere || error == asio::error::operation_aborted ||
               error == asio::error::bad_descriptor) {
        Log::Info("Socket Close");
    } else {
        Log::Error(std::string(inBody ? "Socket Receive3 Exception:" : "Socket Receive2 Exception:") +
                   error.message());
    }
    Lost();
}

void TcpConnection::Send(ByteArray frame) {
    std::lock_guard lock(mutex_);
    if (closed_ || !connected_.load(std::memory_order_acquire)) {
        throw std::runtime_error("the socket is not connected");
    }
    writeQueue_.push_back(std::move(frame));
    // While a write runs, the frame just waits for OnWritten to reach it; a second write started
    // here could put bytes into the middle of the first frame.
    if (!writing_) {
        writing_ = true;
        written_ = 0;
        WriteNext();
    }
}

// Under mutex_, with writing_ set and the queue not empty.
void TcpConnection::WriteNext() {
    auto self = shared_from_this();
    // The buffer points into the front element. Send may append meanwhile, since push_back on a
    // deque keeps references to its elements valid.
    const ByteArray& front = writeQueue_.front();
    socket_.async_write_some(
        asio::buffer(front.data() + written_, front.size() - written_),
        [self](const std::error_code& error, std::size_t count) { self->OnWritten(error, count); });
}

void TcpConnection::OnWritten(const std::error_code& error, std::size_t count) {
    try {
        std::unique_lock lock(mutex_);
        if (error || closed_) {
            writing_ = false;
            writeQueue_.clear();
            lock.unlock();
            Lost();
            return;
        }
        // A write may take only part of a frame: with 1002 bytes queued and 600 accepted, the next
        // write sends the remaining 402.
        written_ += count;
        if (written_ >= writeQueue_.front().size()) {
            writeQueue_.pop_front();
            written_ = 0;
        }
        if (writeQueue_.empty()) {
            writing_ = false;
            return;
        }
        WriteNext();
    } catch (const std::exception& e) {
        Log::Error(std::string("Socket Send Exception:") + e.what());
        Lost();
    }
}

// The link ignores this for a socket the client has moved past or closed itself.
void TcpConnection::Lost() {
    // Must not lock mutex_: ReadNext calls this with it held.
    connected_.store(false, std::memory_order_release);
    link_->MarkLost(generation_);
}

std::error_code TcpConnection::Shutdown() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // A socket still connecting also returns here without an error, and its attempt goes on; Close
    // is what stops that.
    if (closed_ || !connected_.load(std::memory_order_acquire)) {
        return error;
    }
    connected_.store(false, std::memory_order_release);
    socket_.shutdown(asio::socket_base::shutdown_both, error);
    return error;
}

void TcpConnection::Close() {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    // From here on OnConnect tries no further address, OnReceive starts no further read and Send
    // throws.
    closed_ = true;
    connected_.store(false, std::memory_order_release);
    // The queue stays: an outstanding write may still be reading its front; the write's handler
    // drops the rest.
    std::error_code ignored;
    socket_.close(ignored);
}

} // namespace net
