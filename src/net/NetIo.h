#pragma once
// The I/O threads every TCP client shares: one Asio context run by a small fixed set of threads,
// started on first use. At process exit the threads are stopped and joined; the context itself is
// kept (never destroyed), so a client that outlives the statics can still close its socket.
#include <asio/io_context.hpp>

namespace net {

class NetIo {
public:
    static asio::io_context& Context();
    // Stops and joins the threads (called at exit). Sockets stay usable for closing only.
    static void Shutdown();

    static constexpr int kThreads = 2;
};

} // namespace net
