// The start-up step report: one signed GET per step until the publisher accepted that step once.
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/device/SystemInfo.h"
#include "engine/system/Random.h"
#include "engine/web/Http.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/HalvorAndroid.h"
#include "platform/HalvorAndroidHK_CBT.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKManager.h"

namespace {


// RFC 3986: everything but the unreserved characters is escaped, so a device model with a space
// still makes a valid address and no value can add a pair of its own.
std::string PercentEncode(const std::string& value) {
    std::string out;
    // The bytes are taken as unsigned so that one above 127 formats as two hex digits; a negative
    // char would be widened and print as eight.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator: a space becomes "%20".
            char buf[4];
            std::snprintf(buf, sizeof(buf), "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

} // namespace

void SDKManager::MobileSync(int32_t zone, int32_t step) {
    if (CCH.find("halvor") == std::string::npos) {
        return;
    }
    const std::string prefKey = STEP_KEY + std::to_string(step);
    if (engine::Prefs::GetInt(prefKey, 0) > 0) {
        return;
    }
    const platform::PlatformSettings& settings = platform::PlatformSettings::Get();
    const bool cbt = CCH == "halvor-cbt";
    const std::string& endpoint = cbt ? settings.mobileSyncEndpointCbt : settings.mobileSyncEndpoint;
    const int r = engine::Random::Range(1, 1000);
    const std::string key = engine::Md5Hex("105005" + settings.mobileSyncSecret + std::to_string(r));
    const std::string pf = cbt ? HalvorAndroidHKCBTListener::cch_id : HalvorAndroidListener::cch_id;
    const std::string device = cbt ? HalvorAndroidHKCBTListener::dev : HalvorAndroidListener::imei;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();

    std::string url = endpoint;
    auto add = [&url](const char* k, const std::string& v) { url += std::string("&") + k + "=" + PercentEncode(v); };
    add("randnum", std::to_string(r));
    add("cmd", "105005");
    add("key", key);
    add("mod", "mobilesync");
    add("op", "loginRecord");
    add("step", std::to_string(step));
    add("pf", pf);
    add("device", device);
    add("time", std::to_string(now));
    add("devicemodel", DeviceInfoMgr::deviceModel());
    add("zone", std::to_string(zone));

    engine::Log::Warning("mobilesync request " + url);
    try {
        engine::web::HttpResult reply = engine::web::Http::Get(url, settings.mobileSyncTimeoutMs);
        if (!reply.ok) {
            throw std::runtime_error(reply.error.empty() ? "request failed" : reply.error);
        }
        if (reply.body.empty()) {
            throw std::runtime_error("empty reply");
        }
        nlohmann::json j = nlohmann::json::parse(reply.body);
        if (!j.is_object()) {
            throw std::runtime_error("reply is not a JSON object");
        }
        MobileSyncResponse resp;
        if (j.contains("msg") && j["msg"].is_string()) {
            resp.msg = j["msg"].get<std::string>();
        }
        engine::Log::Warning("sync resp " + prefKey + " " + reply.body);
        // Storing the key stops this step from ever being reported again, so only a plain integer 0
        // counts: a missing member, a text, a fraction or a number beyond 32 bits is no acceptance.
        const auto ret = j.find("ret");
        const bool accepted =
            ret != j.end() && (ret->is_number_integer() || ret->is_number_unsigned()) && *ret == 0;
        if (!accepted) {
            engine::Log::Warning("sync resp " + prefKey + " not accepted: \"ret\" is not the integer 0");
            return;
        }
        resp.ret = 0;
        engine::Prefs::SetInt(prefKey, 1);
        engine::Prefs::Save();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string(">> SDKManager.Instance.MobileSync() Exception : ") + e.what());
    }
}
