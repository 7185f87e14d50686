#pragma once
// Facts about the device the engine runs on. Tests replace any of them with SetOverrides.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SystemInfo {
public:
    // Stable per machine: a digest of /etc/machine-id when there is one, else a random identifier
    // kept in the preferences.
    static std::string deviceUniqueIdentifier();
    // The product name the firmware reports, else "PC".
    static std::string deviceModel();
    // "Linux <release> <distribution>" on Linux.
    static std::string operatingSystem();

    struct HostAddress {
        bool ipv4 = false;
        std::string text;
    };
    // The addresses that name resolution gives for the device's own host name, in the order it
    // returns them. Raises std::runtime_error when the resolution fails.
    static std::vector<HostAddress> ResolveOwnHostName();

    struct Overrides {
        std::optional<std::string> deviceUniqueIdentifier;
        std::optional<std::string> deviceModel;
        std::optional<std::string> operatingSystem;
        std::optional<std::vector<HostAddress>> ownAddresses;
        bool failResolution = false;
    };
    static void SetOverrides(Overrides overrides);
    static void ClearOverrides();
};

} // namespace engine
