#include "platform/AndroidTunnel.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/serial/JsonInteger.h"
#include "platform/BridgeCalls.h"
#include "platform/HostJson.h"
#include "platform/NativeOrderInfo.h"
#include "platform/SDKManager.h"

using namespace engine::android;

engine::Ref<AndroidTunnel> AndroidTunnel::instance;

namespace {

// The host's message, read tolerantly. Integers may come as numbers or as decimal strings.
struct MessageReader {
    nlohmann::json j;
    explicit MessageReader(const std::string& text) : j(platform::ParseHostJson(text, "host message")) {
        if (!j.is_object()) {
            throw std::runtime_error("host message is not a JSON object");
        }
    }
    int32_t Int(const char* name) const {
        auto it = j.find(name);
        if (it == j.end()) {
            throw std::runtime_error(std::string("host message lacks \"") + name + "\"");
        }
        if (it->is_number_integer()) {
            if (const std::optional<int64_t> v = engine::JsonInteger(*it, INT32_MIN, INT32_MAX)) {
                return static_cast<int32_t>(*v);
            }
            throw std::runtime_error(std::string("host message member \"") + name + "\" is out of range");
        }
        if (!it->is_string()) {
            throw std::runtime_error(std::string("host message member \"") + name + "\" is not an integer");
        }
        const std::string text = it->get<std::string>();
        int32_t v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size() || text.empty()) {
            throw std::runtime_error(std::string("host message member \"") + name + "\" is not an integer");
        }
        return v;
    }
    std::string Text(const char* name) const { return platform::TextMember(j, name); }
};

} // namespace

// The result tells whether the name is known, not whether the handling worked: an exception from a
// handler passes straight through to the caller.
bool OstrelAndroidListener::OnHostMessage(const std::string& method, const std::string& argument) {
    if (method == "onInitCallback") {
        onInitCallback(argument);
    } else if (method == "onLoginCallback") {
        onLoginCallback(argument);
    } else if (method == "onLogoutCallback") {
        onLogoutCallback(argument);
    } else if (method == "onPayCallback") {
        onPayCallback(argument);
    } else if (method == "onInitCChCallback") {
        onInitCChCallback(argument);
    } else {
        return false;
    }
    return true;
}

AndroidTunnel* AndroidTunnel::Instance() {
    if (AndroidTunnel* t = instance.get()) {
        return t;
    }
    // The host addresses its messages to this object name, so changing it here alone would cut off
    // the callbacks.
    engine::SceneObject* o = engine::SceneObject::Create("AndroidTunnel");
    AndroidTunnel* t = o->AddComponent<AndroidTunnel>();
    instance = t;
    return t;
}

void AndroidTunnel::Login() { platform::CallActivity("Login"); }
void AndroidTunnel::Logout() { platform::CallActivity("Logout"); }
void AndroidTunnel::SwitchUser() { platform::CallActivity("SwitchUser"); }

void AndroidTunnel::UpdateCreateRoleInfo(const std::string& roleID, const std::string& roleName,
                                         const std::string& roleLevel, const std::string& serverID,
                                         const std::string& serverName, const std::string& balance,
                                         const std::string& create_time) {
    // The values go by position and are all strings, so a swapped pair would still compile.
    platform::CallActivity("UpdateCreateRoleInfo", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID),
                                                    Str(serverName), Str(balance), Str(create_time)});
}

void AndroidTunnel::UpdateRoleInfo(const std::string& roleID, const std::string& roleName,
                                   const std::string& roleLevel, const std::string& serverID,
                                   const std::string& serverName, const std::string& balance,
                                   const std::string& create_time) {
    platform::CallActivity("UpdateRoleInfo", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID),
                                              Str(serverName), Str(balance), Str(create_time)});
}

void AndroidTunnel::Purchase(const Ostrel::NativeOrderInfo& orderInfo, const Ostrel::NativeRoleInfo& roleInfo) {
    // Both structs are flattened to JSON text; the host method receives two strings.
    platform::CallActivity("Purchase", {Str(orderInfo.ToJson()), Str(roleInfo.ToJson())});
}

void AndroidTunnel::initCCHID() { platform::CallActivity("initCCHID"); }

namespace {
// All three members are required: a message without parent_channel throws, even though the callers
// pass on just ret and channel.
InitMsg ReadInitMsg(const std::string& args) {
    MessageReader r(args);
    InitMsg msg;
    msg.ret = r.Int("ret");
    msg.channel = r.Int("channel");
    msg.parent_channel = r.Int("parent_channel");
    return msg;
}
} // namespace

void AndroidTunnel::onInitCallback(const std::string& args) {
    InitMsg msg = ReadInitMsg(args);
    engine::Log::Info("InitCallback " + std::to_string(msg.ret));
    SDKManager::Instance().InitCallback(msg.ret, msg.channel);
}

void AndroidTunnel::onLoginCallback(const std::string& args) {
    MessageReader r(args);
    LoginMsg msg;
    msg.ret = r.Int("ret");
    msg.uid = r.Text("uid");
    msg.token = r.Text("token");
    // The log line carries ret only, not the uid or the token.
    engine::Log::Info("LoginCallback " + std::to_string(msg.ret));
    SDKManager::Instance().LoginCallbackSuccess(msg.ret, msg.uid, msg.token);
}

// The message text is ignored; every logout message is reported to SDKManager as 0.
void AndroidTunnel::onLogoutCallback(const std::string&) { SDKManager::Instance().LogoutCallback(0); }

void AndroidTunnel::onPayCallback(const std::string&) {}

void AndroidTunnel::onInitCChCallback(const std::string& args) {
    InitMsg msg = ReadInitMsg(args);
    SDKManager::Instance().InitCChCallback(msg.ret, msg.channel);
}
