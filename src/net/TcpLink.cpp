/*
 * Tests the generation and applies the effect under one lock, so a report from an I/O thread
 * either counts for the current socket or is dropped, and cannot slip into the middle of
 * BeginGeneration's reset. The main thread starts or retires generations and drains the queue that
 * the I/O threads fill.
 */
#include "net/TcpLink.h"

#include <utility>

namespace net {

std::uint64_t TcpLink::BeginGeneration() {
    std::lock_guard lock(mutex_);
    ++generation_;
    lossArmed_ = true;
    recvProtoQueue.clear();
    queued_.store(0, std::memory_order_release);
    disconnectedToggle.store(false, std::memory_order_release);
    _connectOver.store(false, std::memory_order_release);
    return generation_;
}

void TcpLink::Retire() {
    std::lock_guard lock(mutex_);
    // A result still under way carries the old number, say 3 against 4 now, and is dropped.
    ++generation_;
    lossArmed_ = false;
}

void TcpLink::DisarmLoss() {
    std::lock_guard lock(mutex_);
    lossArmed_ = false;
}

void TcpLink::TakeAll(std::vector<ByteArray>& out) {
    // A body pushed just after this test waits for the next call.
    if (queued_.load(std::memory_order_acquire) == 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Reserving first means that a failed allocation leaves the queue untouched.
    out.reserve(out.size() + recvProtoQueue.size());
    while (!recvProtoQueue.empty()) {
        out.push_back(std::move(recvProtoQueue.front()));
        recvProtoQueue.pop_front();
    }
    queued_.store(0, std::memory_order_release);
}

std::size_t TcpLink::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return recvProtoQueue.size();
}

bool TcpLink::MarkLost(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !lossArmed_) {
        return false;
    }
    disconnectedToggle.store(true, std::memory_order_release);
    return true;
}

bool TcpLink::PushBodies(std::uint64_t generation, std::vector<ByteArray>& bodies) {
    std::lock_guard lock(mutex_);
    bool current = generation == generation_;
    if (current) {
        for (auto& body : bodies) {
            recvProtoQueue.push_back(std::move(body));
        }
        queued_.store(recvProtoQueue.size(), std::memory_order_release);
    }
    bodies.clear();
    return current;
}

bool TcpLink::FinishConnect(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) {
        return false;
    }
    _connectOver.store(true, std::memory_order_release);
    return true;
}

} // namespace net
