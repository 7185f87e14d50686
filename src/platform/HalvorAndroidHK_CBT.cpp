/*
 * Carries the closed-beta kit's traffic in both directions. Outgoing operations become posts of a
 * method name and positional strings to the host activity; answers come back as method names to
 * the listener that InitSDK hands over. Its invoke unpacks two messages itself and leaves the rest
 * to InvokeSharedHalvorCallback, with SDKManager as the receiver on the main thread. The
 * listener's static ids start from defaults and are replaced by initGameParam, after which the
 * step report reads them.
 */
#include "platform/HalvorAndroidHK_CBT.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/BridgeCalls.h"
#include "platform/HalvorCallbacks.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKManager.h"

using namespace engine::android;
using platform::PostToActivity;
using platform::ToMainThread;

// These values hold until initGameParam arrives. The literals appear again in ResetStatics, so
// change both places together.
std::string HalvorAndroidHKCBTListener::cch_id = "185";
std::string HalvorAndroidHKCBTListener::app_id = "101411";
std::string HalvorAndroidHKCBTListener::imei = VKTA_HALVOR_DEVICE_ID;
std::string HalvorAndroidHKCBTListener::dev;

// Puts the statics back to their state before initGameParam. The device id comes from the live
// settings, not from the macro used above, so a defaultDeviceId replaced at run time is picked up
// here; reset the settings first if the build's value is wanted.
void HalvorAndroidHKCBTListener::ResetStatics() {
    cch_id = "185";
    app_id = "101411";
    imei = platform::PlatformSettings::Get().defaultDeviceId;
    dev.clear();
}

// The interface name is fixed for this edition, while HalvorAndroidListener composes its own from
// the channel and sub-option.
HalvorAndroidHKCBTListener::HalvorAndroidHKCBTListener() : HostProxy("com.halvorgames.tvbrkcbt.HalvorListener") {}

// Returns true once a message has been recognised and its work posted, not once that work has run.
// A message that fits neither branch here is still offered to the shared handler, whose answer
// becomes the result.
bool HalvorAndroidHKCBTListener::invoke(const std::string& method, const std::vector<JValue>& args) {
    std::string a, b, c, d;
    int32_t i = 0;
    // Name, argument types and count must all fit. With five strings the four reads succeed but
    // the size check fails, and the call ends as false because the shared handler has no
    // initGameParam either.
    if (method == "initGameParam" && ArgString(args, 0, a) && ArgString(args, 1, b) && ArgString(args, 2, c) &&
        ArgString(args, 3, d) && args.size() == 4) {
        // The lambda holds copies because it may run after invoke has returned. The assignments
        // must stay ahead of MobileSync, which in the "halvor-cbt" channel reads cch_id and dev
        // for its request; step 3002 would otherwise be reported with the old values.
        ToMainThread([a, b, c, d] {
            cch_id = a;
            app_id = b;
            imei = c;
            dev = d;
            SDKManager::Instance().MobileSync(0, 3002);
        });
        return true;
    }
    if (method == "initSuccessCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b) &&
        args.size() == 3) {
        // This edition's message carries three values, so the fourth parameter of
        // InitHalvorSuccess gets an empty string.
        ToMainThread([i, a, b] { SDKManager::Instance().InitHalvorSuccess(i, a, b, ""); });
        return true;
    }
    return platform::InvokeSharedHalvorCallback(method, args);
}

void HalvorAndroidHK_CBT::InitSDK() {
    engine::Log::Info(">>>>>>>> HalvorAndroidHKCBTHK_CBT InitSDK");
    // PostToActivityWith takes a function that makes the arguments, so the listener is created
    // when that function is called and not at this point.
    platform::PostToActivityWith("SetHalvorListener", [] {
        return std::vector<JValue>{
            JValue(std::shared_ptr<HostProxy>(std::make_shared<HalvorAndroidHKCBTListener>()))};
    });
}

// The posted name is the contract with the host and need not equal the C++ name: Login posts
// "LoginHalvor". The outcome arrives later as LoginCallBack.
void HalvorAndroidHK_CBT::Login() { PostToActivity("LoginHalvor"); }
void HalvorAndroidHK_CBT::SwitchUser() { PostToActivity("SwitchUser"); }
void HalvorAndroidHK_CBT::CallSupport() { PostToActivity("CallSupport"); }
void HalvorAndroidHK_CBT::ExitGame() { PostToActivity("ExitGame"); }

void HalvorAndroidHK_CBT::BuyGoods(const std::string& money, const std::string& orderId,
                                   const std::string& goodsName, const std::string& extra, const std::string& roleId,
                                   const std::string& roleName, const std::string& roleLevel,
                                   const std::string& serverId, const std::string& serverName,
                                   const std::string& desc, const std::string& orderName) {
    // The host receives eleven strings by position, so their order must not change. The first nine
    // are those of HalvorAndroid::BuyGoods; desc and orderName are added at the end.
    PostToActivity("BuyGoods", {Str(money), Str(orderId), Str(goodsName), Str(extra), Str(roleId), Str(roleName),
                                Str(roleLevel), Str(serverId), Str(serverName), Str(desc), Str(orderName)});
}

void HalvorAndroidHK_CBT::EventTracking(const std::string& eventName) { PostToActivity("EventTracking", {Str(eventName)}); }
void HalvorAndroidHK_CBT::Logout() { PostToActivity("Logout"); }

namespace {
// The four role uploads send the same six strings in the same order and differ just in the method
// name, so a change of order here reaches them all.
void PostSix(const char* method, const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
             const std::string& serverID, const std::string& serverName, const std::string& balance) {
    PostToActivity(method, {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID), Str(serverName), Str(balance)});
}
} // namespace

void HalvorAndroidHK_CBT::UploadCreateRole(const std::string& roleID, const std::string& roleName,
                                           const std::string& roleLevel, const std::string& serverID,
                                           const std::string& serverName, const std::string& balance) {
    PostSix("UploadCreateRole", roleID, roleName, roleLevel, serverID, serverName, balance);
}
void HalvorAndroidHK_CBT::UploadEnterServer(const std::string& roleID, const std::string& roleName,
                                            const std::string& roleLevel, const std::string& serverID,
                                            const std::string& serverName, const std::string& balance) {
    PostSix("UploadEnterServer", roleID, roleName, roleLevel, serverID, serverName, balance);
}
void HalvorAndroidHK_CBT::UploadLevelup(const std::string& roleID, const std::string& roleName,
                                        const std::string& roleLevel, const std::string& serverID,
                                        const std::string& serverName, const std::string& balance) {
    PostSix("UploadLevelup", roleID, roleName, roleLevel, serverID, serverName, balance);
}
void HalvorAndroidHK_CBT::UploadModifyName(const std::string& roleID, const std::string& roleName,
                                           const std::string& roleLevel, const std::string& serverID,
                                           const std::string& serverName, const std::string& balance) {
    PostSix("UploadModifyName", roleID, roleName, roleLevel, serverID, serverName, balance);
}
