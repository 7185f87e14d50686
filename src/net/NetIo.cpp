/*
 * Runs one Asio context on a fixed set of threads, started by the first Context call and ended by
 * Shutdown. The mutex guards the start and stop flags and the thread list. Stopping is final:
 * after it, Context still returns the context but starts no threads.
 */
#include "net/NetIo.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>

#include "engine/core/Log.h"

namespace net {
namespace {

struct IoState {
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::mutex mutex;
    bool started = false;
    bool stopped = false;
};

IoState& State() {
    static IoState* state = new IoState(); // never destroyed: sockets may be closed during exit
    return *state;
}

// An exception from a handler leaves run, which may simply be called again. A normal return means
// the context was stopped, and the thread ends.
void RunThread(asio::io_context& context) {
    for (;;) {
        try {
            context.run();
            return;
        } catch (const std::exception& e) {
            // Handlers catch their own errors; this only keeps a stray one from ending the thread.
            engine::Log::Error(std::string("net I/O thread: ") + e.what());
        } catch (...) {
            engine::Log::Error("net I/O thread: unknown exception");
        }
    }
}

} // namespace

asio::io_context& NetIo::Context() {
    IoState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.started && !s.stopped) {
        s.started = true;
        // The work guard keeps run from returning while no operation is pending; without it the
        // threads could end before the first socket is used.
        s.work.emplace(asio::make_work_guard(s.context));
        for (int i = 0; i < kThreads; ++i) {
            s.threads.emplace_back([&s] { RunThread(s.context); });
        }
        std::atexit([] { NetIo::Shutdown(); });
    }
    return s.context;
}

void NetIo::Shutdown() {
    IoState& s = State();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopped) {
            return;
        }
        s.stopped = true;
        s.work.reset();
        s.context.stop();
        // The threads are moved out and joined after the lock is released, since a handler still
        // running may call Context and need the mutex. Shutdown must not run on one of these
        // threads, which cannot join itself.
        threads.swap(s.threads);
    }
    for (auto& t : threads) {
        if (t.joinable()) {
            t.join();
        }
    }
}

} // namespace net
