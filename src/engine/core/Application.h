/*
 * Holds one plain settings record and two static views of it. Application and Screen keep no state
 * of their own: each call goes to the record that Application::settings picks at that moment, so a
 * value set before an engine is created is not seen through it afterwards. Engine::Run reads the
 * frame rate and the quit flag from the same record.
 */
#pragma once
// Application settings the host reads: platform identity, paths, frame rate, reachability,
// screen, quit request.
#include <string>

namespace engine {

enum class Platform {
    Android,
    IOS,
    WindowsDesktop,
    MacDesktop,
    LinuxDesktop,
    WindowsEditor,
    MacEditor,
    LinuxEditor,
};

enum class Reachability { None = 0, Carrier = 1, LocalNetwork = 2 };

// Both are negative, which keeps them apart from a timeout of zero or more.
constexpr int kSleepNever = -1;
constexpr int kSleepSystem = -2;

// The engine's constructor fills in the four paths; in the fallback record they start out empty.
struct AppSettings {
    Platform platform = Platform::LinuxDesktop;
    std::string persistentDataPath; // absolute, no trailing slash
    std::string dataPath;           // the folder of the executable's resources
    std::string streamingAssetsPath;
    std::string temporaryCachePath;
    std::string version = "1.0.0";
    std::string identifier = "com.mirb.vkta";
    std::string productName = "vkta";
    // Engine::Run paces frames only when this is above zero; with -1 it starts the next frame at
    // once.
    int targetFrameRate = -1;
    int sleepTimeout = kSleepSystem;
    bool isPlaying = false;
    bool runInBackground = true;
    bool quitRequested = false;
    Reachability reachability = Reachability::LocalNetwork;
    int screenWidth = 1280;
    int screenHeight = 720;
    float screenDpi = 160.0f;
    std::string deviceUniqueIdentifier;
    std::string deviceModel;
    std::string operatingSystem;
};

// Static view of the current engine's settings (process defaults when no engine exists).
class Application {
public:
    // The reference points into the current engine, so it must not be kept beyond that engine's
    // life.
    static AppSettings& settings();
    static Platform platform() { return settings().platform; }
    static bool isMobilePlatform();
    static bool isEditor();
    static bool isPlaying() { return settings().isPlaying; }
    static const std::string& persistentDataPath() { return settings().persistentDataPath; }
    static const std::string& dataPath() { return settings().dataPath; }
    static const std::string& streamingAssetsPath() { return settings().streamingAssetsPath; }
    static const std::string& temporaryCachePath() { return settings().temporaryCachePath; }
    static const std::string& version() { return settings().version; }
    static const std::string& identifier() { return settings().identifier; }
    static int targetFrameRate() { return settings().targetFrameRate; }
    // Takes effect in the running loop at the end of the current frame, when Run reads the value
    // again.
    static void setTargetFrameRate(int fps) { settings().targetFrameRate = fps; }
    static Reachability internetReachability() { return settings().reachability; }
    // Only raises a flag. Run tests it before each frame, so the frame in progress still finishes.
    static void Quit() { settings().quitRequested = true; }
    static bool quitRequested() { return settings().quitRequested; }
    static const char* PlatformName(Platform p);
    // The default persistent data path: $XDG_DATA_HOME, else ~/.local/share.
    static std::string DefaultPersistentDataPath();
    // The folder of the running executable.
    static std::string ExecutableFolder();
};

class Screen {
public:
    static int width() { return Application::settings().screenWidth; }
    static int height() { return Application::settings().screenHeight; }
    static float dpi() { return Application::settings().screenDpi; }
    // Stores the two numbers and does nothing else.
    static void SetResolution(int w, int h) {
        Application::settings().screenWidth = w;
        Application::settings().screenHeight = h;
    }
    static int sleepTimeout() { return Application::settings().sleepTimeout; }
    static void setSleepTimeout(int v) { Application::settings().sleepTimeout = v; }
};

} // namespace engine
