/*
 * Gives each event of the kit two overloads under one name: one takes the raw text of a message,
 * the other the typed result. A message comes in at OnHostMessage as a method name plus one
 * string, the text overloads are its handlers, and the pure virtual ones are what QuickGameIOS
 * fills in. Requests to the kit have empty bodies here, so calling them starts no login or logout
 * and leads to no callback.
 */
#pragma once
// The receiver for the iOS edition of QuickGame: the iOS code sends JSON messages to the scene
// object "QuickGameIOS". On Android nothing creates it.
#include <string>

#include "engine/android/HostMessages.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

struct ErrorMsg {
    virtual ~ErrorMsg() = default;
    std::string errMsg;
    virtual std::string className() const { return "ErrorMsg"; }
};

// Derives from ErrorMsg, so a login result also has an errMsg and can be passed wherever a const
// ErrorMsg& is taken; className() then still answers "UserInfo", as it is virtual.
struct UserInfo : ErrorMsg {
    std::string uid;
    std::string userName;
    std::string token;
    std::string className() const override { return "UserInfo"; }
};

// Success, failure and cancel of a payment share this type, so the callback that was called tells
// the outcome. The code is text, not a number.
struct PayResult {
    std::string message;
    std::string code;
};

class QKGame {};

class QuickListener : public engine::Behaviour, public engine::android::HostMessageReceiver {
public:
    virtual void onInitSuccess() = 0;
    virtual void onInitFailed(const ErrorMsg& message) = 0;
    virtual void onLoginSuccess(const UserInfo& userInfo) = 0;
    virtual void onLoginFailed(const ErrorMsg& errMsg) = 0;
    virtual void onLogoutSuccess() = 0;
    virtual void onPaySuccess(const PayResult& payResult) = 0;
    virtual void onPayFailed(const PayResult& payResult) = 0;
    virtual void onPayCancel(const PayResult& payResult) = 0;
    virtual void onRestoreSuccess() = 0;

    // The message handlers: one text each, read as JSON where the message carries members.
    void onInitSuccess(const std::string& text);
    void onInitFailed(const std::string& text);
    void onLoginSuccess(const std::string& text);
    void onLoginFailed(const std::string& text);
    void onLogoutSuccess(const std::string& text);
    void onPaySuccess(const std::string& text);
    void onPayFailed(const std::string& text);
    void onPayCancel(const std::string& text);
    void onRestoreSuccess(const std::string& text);

    bool OnHostMessage(const std::string& method, const std::string& argument) override;
};

class QuickGameIOS final : public QuickListener {
public:
    std::string typeName() const override { return "QuickGameIOS"; }
    static QuickGameIOS* Instance();

    QKGame mGame;
    bool isInited = false;

    using QuickListener::onInitFailed;
    using QuickListener::onInitSuccess;
    using QuickListener::onLoginFailed;
    using QuickListener::onLoginSuccess;
    using QuickListener::onLogoutSuccess;
    using QuickListener::onPayCancel;
    using QuickListener::onPayFailed;
    using QuickListener::onPaySuccess;
    using QuickListener::onRestoreSuccess;

    // These overrides would hide the text overloads of the same names, because a name declared in
    // a derived class hides the base's. The using declarations above keep both forms callable on a
    // QuickGameIOS.
    void onInitSuccess() override;
    void onInitFailed(const ErrorMsg& message) override;
    void onLoginSuccess(const UserInfo& userInfo) override;
    void onLoginFailed(const ErrorMsg& errMsg) override;
    void onLogoutSuccess() override;
    void onPaySuccess(const PayResult& payResult) override;
    void onPayFailed(const PayResult& payResult) override;
    void onPayCancel(const PayResult& payResult) override;
    void onRestoreSuccess() override;

    // Calls into the iOS kit that this system does not make.
    void InitSDK() {}
    void Login() {}
    void Logout() {}
    void QkAppleLogin() {}
    void UpdateRoleInfo(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) {}
    int IsWechatInstalled() { return 0; }

private:
    static engine::Ref<QuickGameIOS> instance;
};

class ThirdPartyManager final : public engine::Behaviour {
public:
    std::string typeName() const override { return "ThirdPartyManager"; }
    void LoginByWeichatSuccess(const std::string&) {}
};
