#pragma once
// What a TCP client shares with its I/O threads: the locked receive queue, the connection-lost and
// connect-finished flags, and the generation of the current socket. Every socket is made for one
// generation; its completions and bodies count only while that generation is current, so a socket
// the client has moved past can no longer report into the new session.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "net/ByteArray.h"

namespace net {

class TcpLink {
public:
    // Main thread. Starts a new generation for a new socket: the queue is emptied, both flags are
    // cleared and losses of the new socket count. Returns the new generation.
    std::uint64_t BeginGeneration();
    // Main thread. No socket is current any more (the client is going away).
    void Retire();
    // Main thread. Losses of the current socket no longer count (the client closed it itself, so the
    // aborted operations that follow must not report a second loss).
    void DisarmLoss();
    // Main thread. Moves every queued body, in arrival order, to the end of `out`.
    void TakeAll(std::vector<ByteArray>& out);
    std::size_t QueuedCount() const;

    // Any thread. Sets the lost flag for the current socket, whatever its generation.
    void MarkLostNow() { disconnectedToggle.store(true, std::memory_order_release); }

    // I/O threads. Each does nothing (and returns false) unless `generation` is current.
    bool MarkLost(std::uint64_t generation);
    // Moves all of them, in order, under one lock (the vector is left empty).
    bool PushBodies(std::uint64_t generation, std::vector<ByteArray>& bodies);
    bool FinishConnect(std::uint64_t generation);

    // Set on I/O threads, read and cleared by UnpackAll on the main thread.
    std::atomic<bool> disconnectedToggle{false};
    std::atomic<bool> _connectOver{false};

private:
    mutable std::mutex mutex_; // the lock of recvProtoQueue; also orders generation changes
    std::deque<ByteArray> recvProtoQueue;
    // recvProtoQueue.size(), readable without the lock: an UnpackAll with nothing queued (most
    // frames) then takes no lock the I/O threads contend for.
    std::atomic<std::size_t> queued_{0};
    std::uint64_t generation_ = 0;
    bool lossArmed_ = false;
};

} // namespace net
