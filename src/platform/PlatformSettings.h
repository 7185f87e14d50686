#pragma once
// Settings of the channel services that come from the publisher and the build: the step-report
// endpoints, the shared signing secret and the kits' default device id. They default to the build's
// values (CMake cache variables) and can be replaced at run time, by the player's options or by
// tests. The signing secret is never logged.
#include <string>

namespace platform {

struct PlatformSettings {
    std::string mobileSyncEndpoint;    // main endpoint: path and query begin "/openapi.php?/mode=mobilesync"
    std::string mobileSyncEndpointCbt; // closed-beta endpoint
    std::string mobileSyncSecret;      // 32 characters issued by the publisher
    std::string defaultDeviceId;       // 15 decimal digits
    long mobileSyncTimeoutMs = 1000;
    std::string publicAddressEndpoint; // the public-address lookup (path "ipcity.asp")
    long deviceInfoTimeoutMs = 5000;

    static PlatformSettings& Get();
    static void Reset(); // back to the build's values
};

} // namespace platform
