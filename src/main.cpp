// vkta: the client executable. Loads the start scene from the application resources beside the
// executable and runs the start-up pipeline: unpacking, update check, the manifest bundle, then the
// scripts. Headless: frames are stepped from the real clock at the target frame rate.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppFacade.h"
#include "app/DownloadConfirm.h"
#include "app/IMessage.h"
#include "app/UnpackageConfirm.h"
#include "app/View.h"
#include "app/lua_app.h"
#include "bundles/lua_bundles.h"
#include "common/lua_common.h"
#include "content/AppConst.h"
#include "content/StartupStop.h"
#include "content/lua_content.h"
#include "engine/bundle/AssetTypeFilter.h"
#include "engine/bundle/Resources.h"
#include "engine/console/ConsoleReader.h"
#include "engine/console/DevConsole.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenFrame.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/serial/AssetResolver.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/Text.h"

#include "lua/EngineBindings.h"
#include "lua/Registry.h"
#include "net/CMD_Send.h"
#include "net/lua_net.h"
#include "platform/SDKManager.h"
#include "platform/lua_platform.h"
#include "script/LuaManager.h"
#include "hexmap/HexmapTypes.h"
#include "hexmap/lua_hexmap.h"
#include "script/StartUpPlan.h"
#include "script/lua_script.h"
#include "ui/UiWidgetTypes.h"
#include "ui/lua_ui.h"
#include "terrain/TerrainTypes.h"
#include "views/ViewsTypes.h"
#include "views/lua_views.h"

namespace {

// The exit status of a run whose start-up stopped before the scripts took over.
constexpr int kStartupStopped = 3;

// Set once the content is ready ("UpdateComplete").
std::atomic<bool> g_startupComplete{false};
// The status the run ends with, once something decided it.
std::atomic<int> g_exitStatus{0};

// One line on standard error naming what stopped the start-up and why; the run then ends with its
// own status.
void StopWith(const Brimwork::StartupStop::Reason& reason) {
    if (g_exitStatus.exchange(kStartupStopped) == 0) {
        std::fprintf(stderr, "vkta: start-up stopped: %s\n", Brimwork::StartupStop::Line(reason).c_str());
        std::fflush(stderr);
    }
    engine::Application::Quit();
}

// Every folder's script-visible surface, in registration order: a class's base comes before it
// (the engine's classes first). Called explicitly: a self-registering static would be dropped by
// the static-library link.
std::vector<lua::Registrar> Registrars() {
    return {lua::RegisterEngine, RegisterCommon,  RegisterContent, RegisterApp,   RegisterNet,
            RegisterPlatform,    RegisterBundles, RegisterScript,  RegisterHexmap,
            RegisterViews,       RegisterUi};
}

// Prints the start-up steps as they arrive ("UpdateMessage" and "UpdateProgress" texts). The
// download worker sends progress from its own thread.
class StartupEcho : public View {
public:
    std::string typeName() const override { return "StartupEcho"; }
    static const std::vector<std::string>& Names() {
        static const std::vector<std::string> names = {"UpdateMessage", "UpdateProgress", "UpdateComplete"};
        return names;
    }
    void Awake() override { RegisterMessage(this, Names()); }
    void OnDestroy() override { RemoveMessage(this, Names()); }
    void OnMessage(IMessage& m) override {
        std::string text;
        if (const auto* s = std::any_cast<std::string>(&m.Body())) {
            text = *s;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (m.Name() == "UpdateComplete") {
            g_startupComplete = true;
            std::printf("vkta: start-up complete\n");
        } else if (text != last_) {
            std::printf("vkta: %s\n", text.c_str());
        }
        last_ = text;
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
    std::string last_;
};

// --yes: every start-up dialog is answered with its confirm button as soon as it shows.
class AutoConfirm : public engine::Behaviour {
public:
    std::string typeName() const override { return "AutoConfirm"; }
    void Update() override {
        for (auto* d : engine::Engine::Get().FindObjectsOfType<DownloadConfirm>()) {
            if (d->OnConfirmCallback) {
                std::printf("vkta: confirm \"%s\"\n", d->text ? d->text->text().c_str() : "");
                d->OnConfirm();
            }
        }
        for (auto* u : engine::Engine::Get().FindObjectsOfType<UnpackageConfirm>()) {
            if (++answered_ > 3) {
                // A dialog that keeps coming back would loop for ever: give up as a user would.
                StopWith(Brimwork::StartupStop::Get().value_or(Brimwork::StartupStop::Reason{
                    "the start-up keeps failing", u->textLabel ? u->textLabel->text() : "", false}));
                return;
            }
            std::printf("vkta: confirm \"%s\"\n", u->textLabel ? u->textLabel->text().c_str() : "");
            u->OnConfirm();
        }
    }

private:
    int answered_ = 0;
};

// --screenshot: asks for the picture of one frame, during that frame.
class ScreenshotAt : public engine::Behaviour {
public:
    std::string typeName() const override { return "ScreenshotAt"; }
    void Setup(int64_t frame, std::string path) {
        frame_ = frame;
        path_ = std::move(path);
    }
    void LateUpdate() override {
        if (++seen_ == frame_) {
            engine::ScreenFrame::RequestScreenshot(path_);
        }
    }

private:
    int64_t frame_ = -1;
    int64_t seen_ = 0;
    std::string path_;
};

// The drawing context and device: headless by default, a window with --window. Without a
// context the client runs undrawn after one warning; a window that cannot open is an error.
struct Display {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::GlDevice> device;

    bool Open(engine::Engine& engine, bool window) {
        std::string error;
        const auto& s = engine.settings();
        if (window) {
            context = engine::GlContext::CreateWindow(s.screenWidth, s.screenHeight, "vkta", error);
            if (!context) {
                std::fprintf(stderr, "vkta: --window: %s\n", error.c_str());
                return false;
            }
            engine::GlContext* c = context.get();
            engine.SetFrameStartHook([c] {
                if (!c->PumpEvents()) {
                    engine::Application::Quit();
                }
            });
        } else {
            context = engine::GlContext::CreateHeadless(error);
            if (!context) {
                engine::Log::Warning("EGL: no surfaceless context (" + error + "); running undrawn");
                return true;
            }
        }
        device = std::make_unique<engine::GlDevice>(context.get());
        engine::RenderDevice::SetCurrent(device.get());
        return true;
    }

    ~Display() {
        engine::ScreenFrame::SetSource(nullptr);
        device.reset();
    }
};

// Ends the run as soon as the start-up cannot go on (the dialog stays as a player would see it).
class StopWatch : public engine::Behaviour {
public:
    std::string typeName() const override { return "StopWatch"; }
    void Update() override {
        if (!g_startupComplete && Brimwork::StartupStop::IsFinal()) {
            StopWith(*Brimwork::StartupStop::Get());
        }
    }
};

// --console: the lines typed on standard input run as console commands, on the main thread.
class ConsolePump : public engine::Behaviour {
public:
    std::string typeName() const override { return "ConsolePump"; }
    void Awake() override { reader_ = std::make_unique<engine::ConsoleReader>(STDIN_FILENO); }
    void Update() override { reader_->RunPending(); }
    void OnDestroy() override { reader_.reset(); }

private:
    std::unique_ptr<engine::ConsoleReader> reader_;
};

bool ParsePlatform(const std::string& name, engine::Platform& out) {
    static const std::pair<const char*, engine::Platform> table[] = {
        {"android", engine::Platform::Android},          {"ios", engine::Platform::IOS},
        {"windows", engine::Platform::WindowsDesktop},   {"mac", engine::Platform::MacDesktop},
        {"linux", engine::Platform::LinuxDesktop},       {"editor", engine::Platform::LinuxEditor},
    };
    for (const auto& [n, p] : table) {
        if (name == n) {
            out = p;
            return true;
        }
    }
    return false;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"vkta: the game client, headless"};
    std::string package, dataDir, updateUrl, platformName, channel, resKey, logFile;
    int64_t frames = -1;
    double seconds = -1;
    bool yes = false;
    bool window = false;
    std::string screenshot;
    int64_t atFrame = -1;
    bool console = false;
    cli.add_option("--package", package, "package content: a folder, or an APK-like zip (read as on Android)");
    cli.add_option("--data-dir", dataDir, "persistent data path (the data folder is DIR/vkta/)");
    cli.add_option("--update-url", updateUrl, "base address of the update server");
    cli.add_option("--platform", platformName, "android, ios, windows, mac, linux (default) or editor");
    cli.add_option("--channel", channel, "channel id (default quick_sdk)");
    cli.add_option("--res-key", resKey, "resource and language key (default zh_cn)");
    cli.add_option("--frames", frames, "stop after this many frames");
    cli.add_option("--seconds", seconds, "stop after this many seconds");
    cli.add_flag("--yes", yes, "answer the start-up dialogs with confirm");
    cli.add_flag("--console", console, "run the lines typed on standard input as developer console commands");
    cli.add_option("--log", logFile, "also write the log to this file");
    cli.add_flag("--window", window, "show the screen in a window (needs a display)");
    cli.add_option("--screenshot", screenshot, "write a PNG of the screen after the last frame (or --at-frame)");
    cli.add_option("--at-frame", atFrame, "frame after which --screenshot is taken (from 1)")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);

    engine::Log::SetEcho(true);
    if (!logFile.empty() && !engine::Log::SetFile(logFile)) {
        std::fprintf(stderr, "vkta: cannot open the log file %s\n", logFile.c_str());
        return 2;
    }

    try {
        engine::Engine engine;
        engine::AppSettings& s = engine.settings();
        s.isPlaying = true;
        s.targetFrameRate = 60;
        const std::string resources = s.dataPath; // the executable's resources (res/)
        if (!platformName.empty() && !ParsePlatform(platformName, s.platform)) {
            std::fprintf(stderr, "vkta: unknown platform %s\n", platformName.c_str());
            return 2;
        }
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(dataDir, ec);
            if (!ec && !std::filesystem::is_directory(dataDir, ec) && !ec) {
                ec = std::make_error_code(std::errc::not_a_directory);
            }
            if (ec) {
                std::fprintf(stderr, "vkta: start-up stopped: the data folder cannot be made: %s: %s\n",
                             Absolute(dataDir).c_str(), ec.message().c_str());
                return kStartupStopped;
            }
            s.persistentDataPath = Absolute(dataDir);
        }
        if (!package.empty()) {
            const std::string abs = Absolute(package);
            if (std::filesystem::is_regular_file(abs)) {
                // An application package: read through the zip reader, as on a device.
                if (platformName.empty()) {
                    s.platform = engine::Platform::Android;
                }
                s.dataPath = abs;
            } else if (std::filesystem::is_directory(abs)) {
                s.streamingAssetsPath = abs;
            } else {
                std::fprintf(stderr, "vkta: no package at %s\n", abs.c_str());
                return 2;
            }
        }
        if (!updateUrl.empty()) {
            Brimwork::AppConst::SetAndroidABUrl(updateUrl);
        }
        if (!channel.empty()) {
            SDKManager::Instance().setCCH(channel);
        }
        if (!resKey.empty()) {
            SDKManager::Instance().setResKey(resKey);
        }

        Display display;
        if (!display.Open(engine, window)) {
            return 1;
        }
        if (!screenshot.empty() && !display.device) {
            std::fprintf(stderr, "vkta: --screenshot needs a drawing context\n");
            return 1;
        }

        Brimwork::StartUpPlan::RegisterTypes();
        HexmapTypes::Register();
        ViewsTypes::Register();
        UiWidgetTypes::Register();
        TerrainTypes::Register();
        Brimwork::StartUpPlan::Install();
        Brimwork::LuaManager::SetRegistrars(Registrars());
        // The start scene's own assets (the logo's animation) come from the resources beside the
        // executable; content bundles take over the resolver once the first one loads.
        engine::Resources::SetRoot(resources + "/Resources");
        engine::AssetResolver::Set(
            [](const std::string& name, const std::string& bundle, const std::string& type) -> std::shared_ptr<engine::Asset> {
                if (bundle != "Resources") {
                    return nullptr;
                }
                engine::AssetTypeFilter filter;
                filter.name = type;
                return std::dynamic_pointer_cast<engine::Asset>(engine::Resources::Load(name, filter));
            });

        engine::SceneObject* tools = engine::SceneObject::Create("vkta");
        engine::Engine::KeepAcrossLoads(tools);
        tools->AddComponent<StartupEcho>();
        tools->AddComponent<StopWatch>();
        if (yes) {
            tools->AddComponent<AutoConfirm>();
        }
        engine::DevConsole::Register(std::make_shared<CMD_Send>());
        if (console) {
            tools->AddComponent<ConsolePump>();
        }

        const std::string scene = resources + "/start.json";
        if (!engine::SceneLoader::Load(scene)) {
            std::fprintf(stderr, "vkta: the start scene %s cannot be loaded\n", scene.c_str());
            return 3;
        }
        // Without a limit a screenshot run ends with its picture.
        if (!screenshot.empty() && frames < 0 && seconds < 0) {
            frames = atFrame > 0 ? atFrame : 1;
            atFrame = -1; // the last frame
        }
        std::string screenshotError;
        bool screenshotWritten = false;
        if (!screenshot.empty()) {
            screenshot = Absolute(screenshot);
            std::filesystem::create_directories(std::filesystem::path(screenshot).parent_path());
            engine::ScreenFrame::SetScreenshotListener([&](const engine::ScreenFrame::ScreenshotResult& r) {
                if (r.path != screenshot) {
                    return;
                }
                screenshotWritten = r.ok;
                if (r.ok) {
                    engine::Log::Info("screenshot: " + r.path);
                } else {
                    screenshotError = r.error.empty() ? "cannot write " + r.path : r.error;
                }
            });
            if (atFrame > 0) {
                tools->AddComponent<ScreenshotAt>()->Setup(atFrame, screenshot);
            }
        }
        const int64_t ran = engine.Run(engine::RunLimits{frames, seconds});
        if (!screenshot.empty() && atFrame < 0 && ran > 0) {
            // The screen still shows the last frame.
            engine::ScreenFrame::RequestScreenshot(screenshot);
            engine::ScreenFrame::WritePendingScreenshots();
        }
        engine.Quit();
        std::printf("vkta: %lld frames\n", static_cast<long long>(ran));
        // A run that ended while the start-up waited on a failure it could not get past.
        if (const auto reason = Brimwork::StartupStop::Get(); reason && !g_startupComplete) {
            StopWith(*reason);
        }
        if (!screenshot.empty() && !screenshotWritten) {
            std::fprintf(stderr, "vkta: no screenshot: %s\n",
                         screenshotError.empty() ? "the run ended before its frame" : screenshotError.c_str());
            return 1;
        }
        if (g_exitStatus != 0) {
            return g_exitStatus;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vkta: fatal error: %s\n", e.what());
        return 1;
    }
    return 0;
}
