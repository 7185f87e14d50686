#pragma once
// A loopback game server for the client tests: listens on 127.0.0.1 with an ephemeral port and lets
// the test accept connections and move bytes by hand, every wait bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

inline Bytes Frame(const Bytes& body) {
    Bytes out{static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size() & 0xff)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Pattern(std::size_t size, std::uint8_t seed = 0) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    }
    return out;
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// One accepted connection.
class Peer {
public:
    explicit Peer(int fd) : fd_(fd) {
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Peer() { Close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Send(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool SendFrame(const Bytes& body) { return Send(Frame(body)); }

    // Exactly `count` bytes, or false when they do not come in time or the connection ends.
    bool Receive(std::size_t count, Bytes& out, std::chrono::milliseconds timeout = 5000ms) {
        out.clear();
        auto until = std::chrono::steady_clock::now() + timeout;
        std::uint8_t chunk[65536];
        while (out.size() < count) {
            if (!WaitReadable(until)) {
                return false;
            }
            std::size_t want = std::min(sizeof chunk, count - out.size());
            ssize_t n = ::recv(fd_, chunk, want, 0);
            if (n <= 0) {
                return false;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
        return true;
    }
    // One frame's body, or false.
    bool ReceiveFrame(Bytes& body, std::chrono::milliseconds timeout = 5000ms) {
        Bytes header;
        if (!Receive(2, header, timeout)) {
            return false;
        }
        return Receive(static_cast<std::size_t>(header[0] << 8 | header[1]), body, timeout);
    }
    // True when the client ends the connection (orderly or not) within the time; bytes before the end
    // are discarded.
    bool WaitClosed(std::chrono::milliseconds timeout = 5000ms) {
        auto until = std::chrono::steady_clock::now() + timeout;
        std::uint8_t chunk[4096];
        for (;;) {
            if (!WaitReadable(until)) {
                return false;
            }
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return true;
            }
        }
    }
    // True when nothing arrives within the time.
    bool Quiet(std::chrono::milliseconds time) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(time.count())) == 0;
    }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    int fd() const { return fd_; }

private:
    bool WaitReadable(std::chrono::steady_clock::time_point until) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() < 0) {
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(left.count()) + 1) > 0;
    }
    int fd_;
};

// A listening socket on 127.0.0.1. With listen = false the port is bound but refuses connections.
class Server {
public:
    explicit Server(int backlog = 16, bool listen = true) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            (listen && ::listen(fd_, backlog) != 0)) {
            Close();
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~Server() { Close(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool ok() const { return fd_ >= 0 && port_ > 0; }
    int port() const { return port_; }

    // The next connection, or null when none comes in time.
    std::unique_ptr<Peer> Accept(std::chrono::milliseconds timeout = 5000ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return nullptr;
        }
        int fd = ::accept(fd_, nullptr, nullptr);
        return fd < 0 ? nullptr : std::make_unique<Peer>(fd);
    }

    // A raw client connection to this server (used to fill its accept queue).
    int Dial() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        return fd;
    }

    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace nettest
