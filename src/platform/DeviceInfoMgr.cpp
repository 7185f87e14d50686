#include "platform/DeviceInfoMgr.h"

#include <algorithm>
#include <optional>
#include <string_view>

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

namespace {
// The address of the first `location.href="…"` whose closing quote is on its own line (the last
// quote of that line). A plain scan: the reply comes from outside and may be of any length.
std::optional<std::string> AssignedAddress(const std::string& body) {
    static constexpr std::string_view kAssign = "location.href=\"";
    for (size_t at = body.find(kAssign); at != std::string::npos; at = body.find(kAssign, at + 1)) {
        const size_t start = at + kAssign.size();
        const size_t lineEnd = std::min(body.find_first_of("\r\n", start), body.size());
        const size_t quote = body.rfind('"', lineEnd - 1);
        if (quote != std::string::npos && quote >= start) {
            return body.substr(start, quote - start);
        }
    }
    return std::nullopt;
}
} // namespace

std::string DeviceInfoMgr::WWWIP() {
    const auto& settings = platform::PlatformSettings::Get();
    try {
        auto first = engine::web::Http::PostText(settings.publicAddressEndpoint, "", "", settings.deviceInfoTimeoutMs);
        if (!first.ok) {
            return {};
        }
        const std::optional<std::string> assigned = AssignedAddress(first.body);
        if (!assigned) {
            return {};
        }
        const std::string& next = *assigned;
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
