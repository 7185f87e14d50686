/*
 * Answers questions about the platform and finds default folders. The settings come from the
 * current engine, or from a process-wide fallback when there is none, and the platform tests read
 * them through the same path.
 */
#include "engine/core/Application.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "engine/core/Engine.h"

namespace engine {

AppSettings& Application::settings() {
    // Values written here while no engine exists stay in the fallback; the engine's constructor
    // does not take them over.
    static AppSettings fallback;
    Engine* e = Engine::Current();
    return e ? e->settings() : fallback;
}

bool Application::isMobilePlatform() {
    Platform p = platform();
    return p == Platform::Android || p == Platform::IOS;
}

bool Application::isEditor() {
    Platform p = platform();
    return p == Platform::WindowsEditor || p == Platform::MacEditor || p == Platform::LinuxEditor;
}

const char* Application::PlatformName(Platform p) {
    switch (p) {
    case Platform::Android:
        return "Android";
    case Platform::IOS:
        return "IPhonePlayer";
    case Platform::WindowsDesktop:
        return "WindowsPlayer";
    case Platform::MacDesktop:
        return "OSXPlayer";
    case Platform::LinuxDesktop:
        return "LinuxPlayer";
    case Platform::WindowsEditor:
        return "WindowsEditor";
    case Platform::MacEditor:
        return "OSXEditor";
    case Platform::LinuxEditor:
        return "LinuxEditor";
    }
    return "Unknown";
}

std::string Application::DefaultPersistentDataPath() {
    // A relative or empty value is passed over and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::string(home) + "/.local/share";
    }
    return "/tmp";
}

std::string Application::ExecutableFolder() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // For /opt/game/bin this gives /opt/game.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace engine
