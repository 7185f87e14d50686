#pragma once
// The engine's one log: three levels, one sink (stderr, optionally a file), listeners for tests
// and tools. Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// How much stack text a level carries. The host only ever switches it off for information and
// warning lines; the value is kept so the setting can be read back.
enum class StackTraceMode { None, ScriptOnly, Full };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An error line followed by the stack text, when there is one.
    static void Exception(std::string_view message, std::string_view stackText = {});
    static void Write(LogLevel level, std::string_view message);

    static void SetStackTraceMode(LogLevel level, StackTraceMode mode);
    static StackTraceMode GetStackTraceMode(LogLevel level);

    // Mirror every line to this file as well (appended). Empty path closes it.
    static bool SetFile(const std::string& path);
    // stderr output can be muted (tests keep their output short); listeners still see every line.
    static void SetEcho(bool echo);
    // Lowest level that reaches stderr and the file.
    static void SetMinimumLevel(LogLevel level);

    using Listener = std::function<void(LogLevel, const std::string&)>;
    // Returns a token for RemoveListener. Listeners run on the logging thread, under the log's lock:
    // they must not log themselves.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);

    static const char* LevelName(LogLevel level);
};

} // namespace engine
