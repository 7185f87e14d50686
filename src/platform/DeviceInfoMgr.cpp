/*
 * Answers questions about the device, screen and network by asking the engine at each call. The
 * public address is the one costly answer: it needs two web requests in a row, the second aimed at
 * an address found in the first reply.
 */
#include "platform/DeviceInfoMgr.h"

#include <regex>

#include "engine/core/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/web/Http.h"
#include "platform/PlatformSettings.h"

std::string DeviceInfoMgr::deviceUniqueIdentifier() { return engine::SystemInfo::deviceUniqueIdentifier(); }
std::string DeviceInfoMgr::deviceModel() { return engine::SystemInfo::deviceModel(); }
std::string DeviceInfoMgr::operatingSystem() { return engine::SystemInfo::operatingSystem(); }

std::string DeviceInfoMgr::resolution() {
    // Width first: 1080 by 1920 gives "1080x1920".
    return std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
}

std::string DeviceInfoMgr::IPAddress() {
    // The resolver's order decides: the first IPv4 entry wins and other entries are skipped.
    for (const auto& a : engine::SystemInfo::ResolveOwnHostName()) {
        if (a.ipv4) {
            return a.text;
        }
    }
    return {};
}

std::string DeviceInfoMgr::WWWIP() {
    const auto& settings = platform::PlatformSettings::Get();
    try {
        auto first = engine::web::Http::PostText(settings.publicAddressEndpoint, "", "", settings.deviceInfoTimeoutMs);
        if (!first.ok) {
            return {};
        }
        // Built once and reused. The group is greedy and does not cross a line break, so it runs
        // to the last quote on the line.
        static const std::regex assign("location\\.href=\"(.*)\"");
        std::smatch m;
        if (!std::regex_search(first.body, m, assign) || m.size() < 2) {
            return {};
        }
        const std::string next = m[1].str();
        // The second address comes from the first reply: only web addresses are followed.
        const std::string scheme = engine::web::Http::SchemeOf(next);
        if (scheme != "http" && scheme != "https") {
            return {};
        }
        auto second = engine::web::Http::PostText(next, "", "", settings.deviceInfoTimeoutMs);
        if (!second.ok) {
            return {};
        }
        auto open = second.body.find('[');
        if (open == std::string::npos) {
            return {};
        }
        std::string rest = second.body.substr(open + 1);
        // Takes the text between the brackets: x[abc]y gives "abc". Without a closing bracket,
        // find returns npos and everything after the opening one is returned.
        return rest.substr(0, rest.find(']'));
    } catch (const std::exception&) {
        return {};
    }
}

std::string DeviceInfoMgr::network() {
    switch (engine::Application::internetReachability()) {
    case engine::Reachability::None: return "No Signal";
    case engine::Reachability::Carrier: return "3G/4G";
    case engine::Reachability::LocalNetwork: return "WIFI";
    }
    // Reached only for a value outside the three cases.
    return {};
}
