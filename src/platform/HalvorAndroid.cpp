#include "platform/HalvorAndroid.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/BridgeCalls.h"
#include "platform/HalvorCallbacks.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKManager.h"

using namespace engine::android;
using platform::PostToActivity;
using platform::ToMainThread;

// Starting values until initGameParam arrives; ResetStatics repeats the two literals, so change
// them in both places.
std::string HalvorAndroidListener::cch_id = "185";
std::string HalvorAndroidListener::app_id = "101411";
std::string HalvorAndroidListener::imei = VKTA_HALVOR_DEVICE_ID;
std::string HalvorAndroidListener::dev;
std::string HalvorAndroidListener::xgToken;

void HalvorAndroidListener::ResetStatics() {
    cch_id = "185";
    app_id = "101411";
    // Taken from the settings at the time of the reset, whereas the initial value above comes from
    // a build constant.
    imei = platform::PlatformSettings::Get().defaultDeviceId;
    dev.clear();
    xgToken.clear();
}

// Picks the package by channel: a main channel other than "halvor", or an unlisted sub-option,
// keeps the default. With "halvor" and "halvor-ywqo" the result is
// "com.pwdkfrnsl.ywqo.HalvorListener". The name must match an interface in the host's build.
std::string HalvorAndroidListener::InterfaceName() {
    std::string package = "com.halvorgame.vkta";
    SDKManager& hub = SDKManager::Instance();
    if (hub.getCCH() == "halvor") {
        const std::string sub = hub.getCCHSubOption();
        if (sub == "halvor-taptap") {
            package = "com.halvor.sorvik";
        } else if (sub == "halvor-ywqo") {
            package = "com.pwdkfrnsl.ywqo";
        }
    }
    return package + ".HalvorListener";
}

HalvorAndroidListener::HalvorAndroidListener(std::string interfaceName) : HostProxy(std::move(interfaceName)) {}

bool HalvorAndroidListener::invoke(const std::string& method, const std::vector<JValue>& args) {
    std::string a, b, c, d, e;
    int32_t i = 0;
    if (method == "initGameParam" && ArgString(args, 0, a) && ArgString(args, 1, b) && ArgString(args, 2, c) &&
        ArgString(args, 3, d) && ArgString(args, 4, e) && args.size() == 5) {
        ToMainThread([a, b, c, d, e] {
            cch_id = a;
            app_id = b;
            imei = c;
            dev = d;
            xgToken = e;
            SDKManager::Instance().xgToken = e;
            SDKManager::Instance().MobileSync(0, 3002);
        });
        return true;
    }
    if (method == "initSuccessCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b) &&
        ArgString(args, 3, c) && args.size() == 4) {
        ToMainThread([i, a, b, c] {
            xgToken = c;
            SDKManager::Instance().InitHalvorSuccess(i, a, b, c);
        });
        return true;
    }
    // The share result of this edition; "ShareCallBack" (int, text), which both editions send, is
    // another callback and does nothing.
    if (method == "shareCallBack" && ArgInt(args, 0, i) && args.size() == 1) {
        ToMainThread([i] { SDKManager::Instance().shareCallBack(i); });
        return true;
    }
    return platform::InvokeSharedHalvorCallback(method, args);
}

void HalvorAndroid::InitSDK() {
    engine::Log::Info(">>>>>>>> HalvorAndroid InitSDK");
    // The proxy is made inside the posted task, on the UI thread; its interface name depends on the
    // channel, which the main thread owns, so the name is chosen here.
    platform::PostToActivityWith("SetHalvorListener", [name = HalvorAndroidListener::InterfaceName()] {
        return std::vector<JValue>{
            JValue(std::shared_ptr<HostProxy>(std::make_shared<HalvorAndroidListener>(name)))};
    });
}

void HalvorAndroid::Login() { PostToActivity("LoginHalvor"); }
void HalvorAndroid::SwitchUser() { PostToActivity("SwitchUser"); }
void HalvorAndroid::CallSupport() { PostToActivity("CallSupport"); }

void HalvorAndroid::Share(const std::string& title, const std::string& desc, const std::vector<uint8_t>& bytes,
                          int32_t width, int32_t height) {
    // The byte array is followed by width and height as ints; the order must match the host
    // method.
    PostToActivity("Share", {Str(title), Str(desc), Bytes(bytes), I32(width), I32(height)});
}

void HalvorAndroid::ExitGame() { PostToActivity("ExitGame"); }

void HalvorAndroid::BuyGoods(const std::string& money, const std::string& orderId, const std::string& goodsName,
                             const std::string& extra, const std::string& roleId, const std::string& roleName,
                             const std::string& roleLevel, const std::string& serverId,
                             const std::string& serverName) {
    // All nine values are strings, the money amount included, so any number formatting is up to
    // the caller.
    PostToActivity("BuyGoods", {Str(money), Str(orderId), Str(goodsName), Str(extra), Str(roleId), Str(roleName),
                                Str(roleLevel), Str(serverId), Str(serverName)});
}

void HalvorAndroid::Logout() { PostToActivity("LogoutByWechat"); }

void HalvorAndroid::UploadCreateRole(const std::string& roleID, const std::string& roleName,
                                     const std::string& roleLevel, const std::string& serverID,
                                     const std::string& serverName, const std::string& balance,
                                     const std::string& create_time) {
    // The seven role values come in the same order in each Upload call; the calls differ in method
    // name and in what follows these seven.
    PostToActivity("UploadCreateRole", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID), Str(serverName),
                                        Str(balance), Str(create_time)});
}

void HalvorAndroid::UploadEnterServer(const std::string& roleID, const std::string& roleName,
                                      const std::string& roleLevel, const std::string& serverID,
                                      const std::string& serverName, const std::string& balance,
                                      const std::string& create_time) {
    PostToActivity("UploadEnterServer", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID), Str(serverName),
                                         Str(balance), Str(create_time)});
}

void HalvorAndroid::UploadLevelup(const std::string& roleID, const std::string& roleName,
                                  const std::string& roleLevel, const std::string& serverID,
                                  const std::string& serverName, const std::string& balance,
                                  const std::string& create_time, const std::string& levelup_time) {
    // Adds the level-up time as an eighth value, after the creation time.
    PostToActivity("UploadLevelup", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID), Str(serverName),
                                     Str(balance), Str(create_time), Str(levelup_time)});
}

void HalvorAndroid::UploadModifyName(const std::string& roleID, const std::string& roleName,
                                     const std::string& roleLevel, const std::string& serverID,
                                     const std::string& serverName, const std::string& balance,
                                     const std::string& create_time, const std::string& oldName) {
    // The eighth value here is the previous name; roleName in second place carries the current
    // one.
    PostToActivity("UploadModifyName", {Str(roleID), Str(roleName), Str(roleLevel), Str(serverID), Str(serverName),
                                        Str(balance), Str(create_time), Str(oldName)});
}
