#pragma once
// The system clipboard. Headless builds keep the text in the process; a window layer can install
// a sink that forwards it to the desktop clipboard.
#include <functional>
#include <string>

namespace engine {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
    // Called with every text put on the clipboard (the window layer's hook). Empty removes it.
    static void SetSink(std::function<void(const std::string&)> sink);
};

} // namespace engine
