/*
 * Receives messages of the iOS host as a method name and a text. OnHostMessage picks the handler
 * by name; the text overloads turn JSON into small records and call the typed overloads of the
 * same name, which QuickGameIOS defines. Login and logout go on to SDKManager on the main thread,
 * and the init results set isInited. Nothing here catches the error for text that is not JSON, so
 * it reaches the caller of OnHostMessage.
 */
#include "platform/QuickGameIOS.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "platform/BridgeCalls.h"
#include "platform/HostJson.h"
#include "platform/SDKManager.h"

engine::Ref<QuickGameIOS> QuickGameIOS::instance;

namespace {
nlohmann::json Parse(const std::string& text) { return platform::ParseHostJson(text, "QuickGameIOS message"); }

std::string Member(const nlohmann::json& j, const char* name) { return platform::TextMember(j, name); }

// Both fields are text whatever the host sends: a numeric code 0 is read as "0", and a missing one
// as "".
PayResult ReadPay(const std::string& text) {
    nlohmann::json j = Parse(text);
    PayResult r;
    r.code = Member(j, "code");
    r.message = Member(j, "message");
    return r;
}

void LogIQuick(const std::string& name, const std::string& content) {
    engine::Log::Info("IQUick " + name + " " + content);
}
} // namespace

// Each event has two overloads, one with the host's text and one typed. This one ignores its text,
// which therefore need not be JSON.
void QuickListener::onInitSuccess(const std::string&) { onInitSuccess(); }

void QuickListener::onInitFailed(const std::string& text) {
    ErrorMsg m;
    m.errMsg = Member(Parse(text), "msg");
    onInitFailed(m);
}

// The host's names differ from the record's: userId becomes uid, userToken becomes token and msg
// becomes errMsg. A missing member gives an empty string, so a login without a token is still
// passed on.
void QuickListener::onLoginSuccess(const std::string& text) {
    nlohmann::json j = Parse(text);
    UserInfo u;
    u.uid = Member(j, "userId");
    u.token = Member(j, "userToken");
    u.userName = Member(j, "userName");
    u.errMsg = Member(j, "msg");
    onLoginSuccess(u);
}

void QuickListener::onLoginFailed(const std::string& text) {
    ErrorMsg m;
    m.errMsg = Member(Parse(text), "msg");
    onLoginFailed(m);
}

void QuickListener::onLogoutSuccess(const std::string&) { onLogoutSuccess(); }
void QuickListener::onPaySuccess(const std::string& text) { onPaySuccess(ReadPay(text)); }
void QuickListener::onPayFailed(const std::string& text) { onPayFailed(ReadPay(text)); }
void QuickListener::onPayCancel(const std::string& text) { onPayCancel(ReadPay(text)); }

void QuickListener::onRestoreSuccess(const std::string& text) {
    // Parsed for the check alone: text that is not JSON throws here, before the typed handler
    // runs.
    Parse(text);
    onRestoreSuccess();
}

// Names are compared exactly, including case; an unknown one gives false and its text is not
// looked at. The argument is a string, so each call selects the text overload.
bool QuickListener::OnHostMessage(const std::string& method, const std::string& argument) {
    if (method == "onInitSuccess") {
        onInitSuccess(argument);
    } else if (method == "onInitFailed") {
        onInitFailed(argument);
    } else if (method == "onLoginSuccess") {
        onLoginSuccess(argument);
    } else if (method == "onLoginFailed") {
        onLoginFailed(argument);
    } else if (method == "onLogoutSuccess") {
        onLogoutSuccess(argument);
    } else if (method == "onPaySuccess") {
        onPaySuccess(argument);
    } else if (method == "onPayFailed") {
        onPayFailed(argument);
    } else if (method == "onPayCancel") {
        onPayCancel(argument);
    } else if (method == "onRestoreSuccess") {
        onRestoreSuccess(argument);
    } else {
        return false;
    }
    return true;
}

// Returns the live component or creates a scene object to carry a new one. Once the reference
// yields null, the next call builds a replacement, so callers should ask again instead of keeping
// the pointer.
QuickGameIOS* QuickGameIOS::Instance() {
    if (QuickGameIOS* q = instance.get()) {
        return q;
    }
    engine::SceneObject* o = engine::SceneObject::Create("QuickGameIOS");
    QuickGameIOS* q = o->AddComponent<QuickGameIOS>();
    instance = q;
    return q;
}

void QuickGameIOS::onInitSuccess() {
    LogIQuick("onInitSuccess", "");
    isInited = true;
}

// Clears the flag as well, so a failure after an earlier success leaves the kit marked as not
// initialised.
void QuickGameIOS::onInitFailed(const ErrorMsg& message) {
    LogIQuick("onInitFailed", message.className());
    isInited = false;
}

void QuickGameIOS::onLoginSuccess(const UserInfo& userInfo) {
    LogIQuick("onLoginSuccess", userInfo.className());
    // Copied out because userInfo refers to a local of the text overload, which may be gone when
    // the main thread runs the lambda.
    std::string uid = userInfo.uid;
    std::string token = userInfo.token;
    platform::ToMainThread([uid, token] { SDKManager::Instance().LoginQkGameSuccess(uid, token); });
}

void QuickGameIOS::onLoginFailed(const ErrorMsg& errMsg) { LogIQuick("onLoginFailed", errMsg.className()); }

void QuickGameIOS::onLogoutSuccess() {
    LogIQuick("onLogOutSuccess", "");
    // The host's logout message has no result code that is read, so 0 is passed in its place.
    platform::ToMainThread([] { SDKManager::Instance().LogoutQkGameSuccess(0); });
}

void QuickGameIOS::onPaySuccess(const PayResult&) { throw std::logic_error("QuickGameIOS.onPaySuccess is not implemented"); }
void QuickGameIOS::onPayFailed(const PayResult&) { throw std::logic_error("QuickGameIOS.onPayFailed is not implemented"); }
void QuickGameIOS::onPayCancel(const PayResult&) { throw std::logic_error("QuickGameIOS.onPayCancel is not implemented"); }
void QuickGameIOS::onRestoreSuccess() { throw std::logic_error("QuickGameIOS.onRestoreSuccess is not implemented"); }
