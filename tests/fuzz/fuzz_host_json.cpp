// fuzz-links: vkta_platform
// JSON texts the channel kits' host code sends to the tunnel and the iOS receiver: the first byte
// picks the receiver and method, the rest is the message. Any text is taken or refused with a logged
// error; nothing reaches past the message or stops the frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Loom.h"
#include "engine/android/AndroidHost.h"
#include "engine/android/HostMessages.h"
#include "engine/android/RecordingAndroidHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AndroidTunnel.h"
#include "platform/QuickGameIOS.h"

namespace {

struct Target {
    const char* object;
    const char* method;
};

constexpr Target kTargets[] = {
    {"AndroidTunnel", "onInitCallback"},   {"AndroidTunnel", "onLoginCallback"},
    {"AndroidTunnel", "onLogoutCallback"}, {"AndroidTunnel", "onPayCallback"},
    {"AndroidTunnel", "onInitCChCallback"}, {"QuickGameIOS", "onInitSuccess"},
    {"QuickGameIOS", "onInitFailed"},      {"QuickGameIOS", "onLoginSuccess"},
    {"QuickGameIOS", "onLoginFailed"},     {"QuickGameIOS", "onLogoutSuccess"},
    {"QuickGameIOS", "onPaySuccess"},      {"QuickGameIOS", "onPayFailed"},
    {"QuickGameIOS", "onPayCancel"},       {"QuickGameIOS", "onRestoreSuccess"},
};

struct World {
    engine::Engine engine;
    std::shared_ptr<engine::android::RecordingAndroidHost> host =
        std::make_shared<engine::android::RecordingAndroidHost>();
    World() {
        engine::Log::SetEcho(false);
        engine.settings().isPlaying = true;
        engine::android::SetHost(host);
        Loom::Initialize();
        engine::android::InstallHostMessagePump();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World(); // lives for the whole run, as the player's engine does
    if (size == 0) {
        return 0;
    }
    const Target& t = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
    // Made again when a message destroyed them.
    AndroidTunnel::Instance();
    QuickGameIOS::Instance();
    engine::android::SendHostMessage(t.object, t.method,
                                     std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    world->engine.Step(1.0f / 60.0f);
    world->host->drainUiThread();
    world->engine.Step(1.0f / 60.0f);
    world->host->clearCalls();
    return 0;
}
