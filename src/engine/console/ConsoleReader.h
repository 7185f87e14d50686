#pragma once
// Lines typed into the developer console from a file descriptor (standard input of the client): a
// thread of its own reads them, the main thread runs them, in order, as console commands
// (DevConsole::Run). Reading never blocks the frame; the reader ends at end of input or when this
// object is destroyed.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class ConsoleReader {
public:
    // Starts reading `fd` (not owned, not closed).
    explicit ConsoleReader(int fd);
    ~ConsoleReader();
    ConsoleReader(const ConsoleReader&) = delete;
    ConsoleReader& operator=(const ConsoleReader&) = delete;

    // Runs every line that arrived since the last call (main thread). Returns how many ran.
    size_t RunPending();
    // Whether input has ended (everything read was queued).
    bool ended() const { return ended_.load(); }

private:
    void Read();

    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::deque<std::string> lines_;
    std::thread thread_;
};

} // namespace engine
