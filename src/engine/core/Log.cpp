/*
 * Formats log lines and sends them to stderr, an optional file and registered listeners. The level
 * helpers and Exception end in Write, which does its output under the mutex of the one LogState;
 * the setters take the same mutex, so no setting changes halfway through a line. Stack trace modes
 * are only stored and read back; Write does not consult them.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    LogLevel minimum = LogLevel::Info;
    StackTraceMode modes[3] = {StackTraceMode::ScriptOnly, StackTraceMode::ScriptOnly, StackTraceMode::ScriptOnly};
    std::map<int, Log::Listener> listeners;
    int nextToken = 1;
};

LogState& State() {
    static LogState* state = new LogState(); // never destroyed: threads may log during exit
    return *state;
}

std::string Stamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Milliseconds within the current second: 12345 ms since the epoch gives 345, and 12007 gives
    // 7, printed as .007.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::string text(message);
    // Held through the listener loop too. std::mutex is not recursive, so a listener must not add
    // or remove listeners or change settings either.
    std::lock_guard lock(s.mutex);
    // Filters only stderr and the file: with minimum at Warning, an Info line skips both but still
    // reaches the listeners.
    if (level >= s.minimum && (s.echo || s.file)) {
        std::string line = Stamp() + " [" + LevelName(level) + "] " + text + "\n";
        if (s.echo) {
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (s.file) {
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fflush(s.file);
        }
    }
    for (auto& [token, listener] : s.listeners) {
        (void)token;
        try {
            listener(level, text);
        } catch (...) {
            // a listener must never take the logging thread down
        }
    }
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Exception(std::string_view message, std::string_view stackText) {
    if (stackText.empty()) {
        Write(LogLevel::Error, message);
    } else {
        // Joined into one Write so no other thread's line can land between the message and its
        // stack.
        std::string text(message);
        text += "\n";
        text += stackText;
        Write(LogLevel::Error, text);
    }
}

void Log::SetStackTraceMode(LogLevel level, StackTraceMode mode) {
    std::lock_guard lock(State().mutex);
    State().modes[static_cast<int>(level)] = mode;
}

StackTraceMode Log::GetStackTraceMode(LogLevel level) {
    std::lock_guard lock(State().mutex);
    return State().modes[static_cast<int>(level)];
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file closes before the new one opens, so a failed fopen returns false and leaves
    // file output off.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) {
        return true;
    }
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up from 1 and are not reused, so removing a stale one erases nothing.
    int token = s.nextToken++;
    s.listeners.emplace(token, std::move(listener));
    return token;
}

void Log::RemoveListener(int token) {
    std::lock_guard lock(State().mutex);
    State().listeners.erase(token);
}

} // namespace engine
