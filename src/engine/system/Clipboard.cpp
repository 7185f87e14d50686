/*
 * Keeps the clipboard text and an optional sink in function-local statics behind one mutex, and
 * passes each new text on to the sink.
 */
#include "engine/system/Clipboard.h"

#include <mutex>

namespace engine {

namespace {
std::mutex& ClipboardMutex() {
    static std::mutex m;
    return m;
}
std::string& ClipboardText() {
    static std::string text;
    return text;
}
std::function<void(const std::string&)>& ClipboardSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void Clipboard::SetText(const std::string& text) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(ClipboardMutex());
        ClipboardText() = text;
        // Copied so the call can happen after the lock is released: a sink that used the clipboard
        // itself would otherwise lock the mutex twice.
        sink = ClipboardSink();
    }
    if (sink) {
        sink(text);
    }
}

std::string Clipboard::GetText() {
    std::lock_guard lock(ClipboardMutex());
    return ClipboardText();
}

void Clipboard::SetSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(ClipboardMutex());
    ClipboardSink() = std::move(sink);
}

} // namespace engine
