/*
 * Moves lines from a file descriptor to whichever thread calls RunPending. Read runs on its own
 * thread, cuts the input at newlines and queues the lines under mutex_; RunPending takes the queue
 * and runs it.
 */
#include "engine/console/ConsoleReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "engine/console/DevConsole.h"

namespace engine {

// thread_ is the last member declared, so the flags, mutex and queue exist before Read starts
// using them.
ConsoleReader::ConsoleReader(int fd) : fd_(fd), thread_([this] { Read(); }) {}

ConsoleReader::~ConsoleReader() {
    stop_ = true;
    thread_.join();
}

void ConsoleReader::Read() {
    std::string pending;
    std::vector<char> buffer(4096);
    while (!stop_.load()) {
        // A short wait, so that destruction never waits on a terminal nobody types into.
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        pending.append(buffer.data(), static_cast<size_t>(n));
        std::lock_guard lock(mutex_);
        // Input may stop in mid-line: "a\nb" queues "a" and keeps "b" in pending for the next
        // read.
        for (size_t nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            lines_.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    std::lock_guard lock(mutex_);
    if (!pending.empty()) {
        lines_.push_back(pending); // a last line without its newline
    }
    // Set after the last line is queued, so a RunPending that follows a true ended() misses
    // nothing.
    ended_ = true;
}

size_t ConsoleReader::RunPending() {
    std::deque<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets commands run without the lock, so a slow one doesn't hold up
        // the reader.
        lines.swap(lines_);
    }
    size_t ran = 0;
    for (const std::string& line : lines) {
        if (DevConsole::Split(line).empty()) {
            continue;
        }
        DevConsole::Run(line);
        ++ran;
    }
    return ran;
}

} // namespace engine
