/*
 * Builds the settings from the build's macros on first use and rebuilds them at each engine reset.
 */
#include "platform/PlatformSettings.h"

#include "engine/core/Engine.h"

namespace platform {

namespace {
PlatformSettings BuildValues() {
    PlatformSettings s;
    s.mobileSyncEndpoint = VKTA_MOBILESYNC_ENDPOINT;
    s.mobileSyncEndpointCbt = VKTA_MOBILESYNC_ENDPOINT_CBT;
    s.mobileSyncSecret = VKTA_MOBILESYNC_SECRET;
    s.defaultDeviceId = VKTA_HALVOR_DEVICE_ID;
    s.publicAddressEndpoint = VKTA_WWWIP_ENDPOINT;
    return s;
}
} // namespace

PlatformSettings& PlatformSettings::Get() {
    static PlatformSettings settings = [] {
        // Registered inside the initialiser, hence once. BuildValues is called directly, since
        // Reset would enter Get while its static is still being initialised.
        engine::Engine::AddResetHook([] { PlatformSettings::Reset(); });
        return BuildValues();
    }();
    return settings;
}

// Assigns in place, so references from Get stay valid.
void PlatformSettings::Reset() { Get() = BuildValues(); }

} // namespace platform
