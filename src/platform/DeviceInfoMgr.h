#pragma once
// What the scripts learn about the device. Every value is computed afresh at each read.
#include <string>

class DeviceInfoMgr {
public:
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string operatingSystem();
    static std::string resolution();
    // The first IPv4 address of the device's own host name; "" when there is none. Raises when the
    // name cannot be resolved.
    static std::string IPAddress();
    // The public address from the two-step lookup; "" on any failure. Blocks for both requests.
    static std::string WWWIP();
    static std::string network();
};
