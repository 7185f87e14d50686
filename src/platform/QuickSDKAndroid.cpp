/*
 * Carries calls to two Java login kits and brings their results back to SDKManager. Going out, a
 * kit call fetches the kit's singleton by class name, packs its arguments in the order the Java
 * method takes them and calls by method name. Coming back, a kit calls a proxy listener, which
 * checks name and arguments, copies the strings and posts the matching SDKManager call through
 * ToMainThread. InitSDK has to run first for a kit, since it is what hands over the listener;
 * without it no result reaches SDKManager.
 */
#include "platform/QuickSDKAndroid.h"

#include "engine/android/AndroidHost.h"
#include "engine/android/HostProxy.h"
#include "engine/core/Log.h"
#include "platform/BridgeCalls.h"
#include "platform/SDKManager.h"

using namespace engine::android;
using platform::ToMainThread;

namespace {

// Matches on the name and the arguments together: the two login results need strings at positions
// 0 and 1, the two plain events an empty list. A logoutSuccess with one argument therefore matches
// nothing and gives false.
class QuickSDKAndroidListener final : public HostProxy {
public:
    QuickSDKAndroidListener() : HostProxy(QuickSDKAndroid::kListenerInterface) {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string uid, token;
        if (method == "loginSuccess" && ArgString(args, 0, uid) && ArgString(args, 1, token)) {
            // The strings are captured by copy because the task may run after invoke has returned
            // and its locals are gone. The true below says the call was recognised, not that
            // SDKManager has handled it.
            ToMainThread([uid, token] {
                engine::Log::Error("QuickSDKAndroid loginSuccess -------uid=" + uid);
                SDKManager::Instance().LoginCallbackSuccess(0, uid, token);
            });
            return true;
        }
        if (method == "switchAccountSuccess" && ArgString(args, 0, uid) && ArgString(args, 1, token)) {
            ToMainThread([uid, token] {
                engine::Log::Error("QuickSDKAndroid switchAccountSuccess -------uid=" + uid);
                // No result code is passed, unlike in the login case: SwitchQuickSDKSuccess puts
                // in the 0 itself.
                SDKManager::Instance().SwitchQuickSDKSuccess(uid, token);
            });
            return true;
        }
        if (method == "logoutSuccess" && args.empty()) {
            ToMainThread([] {
                engine::Log::Error("QuickSDKAndroid logoutSuccess -------");
                SDKManager::Instance().LogoutQuickSDKSuccess(0);
            });
            return true;
        }
        if (method == "callLuaExit" && args.empty()) {
            ToMainThread([] {
                engine::Log::Error("QuickSDKAndroid callLuaExit -------");
                SDKManager::Instance().CallLuaExit();
            });
            return true;
        }
        return false;
    }
};

class SDKAndroidListener final : public HostProxy {
public:
    SDKAndroidListener() : HostProxy(SDKInterfaceAndroid::kListenerInterface) {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string s;
        // The five events share one shape, exactly one string, so it is checked once before the
        // name. A loginSuccess with two strings is refused here.
        if (!ArgString(args, 0, s) || args.size() != 1) {
            return false;
        }
        if (method == "loginSuccess") {
            ToMainThread([s] { SDKManager::Instance().LoginSuccess(s); });
        } else if (method == "fastLoginSuccess") {
            ToMainThread([s] { SDKManager::Instance().FastLoginSuccess(s); });
        } else if (method == "registerSuccess") {
            ToMainThread([s] { SDKManager::Instance().RegisterSuccess(s); });
        } else if (method == "quickRegisterSuccess") {
            ToMainThread([s] { SDKManager::Instance().QuickRegisterSuccess(s); });
        } else if (method == "switchUserAccount") {
            // The text is passed on like the others, but SDKManager::SwitchUserAccount drops it
            // and only signals the event.
            ToMainThread([s] { SDKManager::Instance().SwitchUserAccount(s); });
        } else {
            return false;
        }
        return true;
    }
};

// The kit object, looked up afresh for each operation; its local reference ends with the scope.
ScopedObject KitObject(const char* className) { return ScopedObject(Host().callStaticObject(className, "Instance", {})); }

void KitCall(const char* className, const std::string& method, const std::vector<JValue>& args = {}) {
    ScopedObject kit = KitObject(className);
    CallVoid(kit.get(), method, args);
}

// "Init" with the host activity, then "setListener" with a new proxy. The activity's reference is
// released once "Init" returned, also when it failed; a failure skips "setListener".
void InitKit(const char* className, std::shared_ptr<HostProxy> listener) {
    ScopedObject kit = KitObject(className);
    {
        ScopedObject activity(Host().hostActivity());
        CallVoid(kit.get(), "Init", {JValue(activity.get())});
    }
    // The listener goes in after "Init", so this proxy gets nothing that the kit reports during
    // "Init" itself. The move gives this function's share of the proxy to the argument list.
    CallVoid(kit.get(), "setListener", {JValue(std::move(listener))});
}

// Keeps the seven strings in the order of the Java role methods. As they are all strings, two
// swapped arguments would still compile and would put, say, a level where the name belongs.
std::vector<JValue> Seven(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                          const std::string& e, const std::string& f, const std::string& g) {
    return {Str(a), Str(b), Str(c), Str(d), Str(e), Str(f), Str(g)};
}

} // namespace

void QuickSDKAndroid::InitSDK() { InitKit(kBridgeClass, std::make_shared<QuickSDKAndroidListener>()); }
// Login, logout and pay drop the "call" prefix in their Java names, while the role and exit calls
// keep it.
void QuickSDKAndroid::callLogin() { KitCall(kBridgeClass, "Login"); }
void QuickSDKAndroid::callLogout() { KitCall(kBridgeClass, "Logout"); }

void QuickSDKAndroid::callCreateRole(const std::string& balance, const std::string& uid, const std::string& level,
                                     const std::string& roleName, const std::string& serverId,
                                     const std::string& serverName, const std::string& createTime) {
    KitCall(kBridgeClass, "callCreateRole", Seven(balance, uid, level, roleName, serverId, serverName, createTime));
}

void QuickSDKAndroid::callEnterGame(const std::string& balance, const std::string& uid, const std::string& level,
                                    const std::string& roleName, const std::string& serverId,
                                    const std::string& serverName, const std::string& createTime) {
    KitCall(kBridgeClass, "callEnterGame", Seven(balance, uid, level, roleName, serverId, serverName, createTime));
}

void QuickSDKAndroid::callUpdateRole(const std::string& balance, const std::string& uid, const std::string& level,
                                     const std::string& roleName, const std::string& serverId,
                                     const std::string& serverName, const std::string& createTime) {
    KitCall(kBridgeClass, "callUpdateRole", Seven(balance, uid, level, roleName, serverId, serverName, createTime));
}

void QuickSDKAndroid::callPay(const std::string& serverId, const std::string& serverName, const std::string& roleName,
                              const std::string& roleId, const std::string& create_time, const std::string& userLevel,
                              const std::string& balance, const std::string& orderId, const std::string& goodsName,
                              const std::string& cid, const std::string& desc, int32_t price,
                              const std::string& extra) {
    // The price is the one integer, twelfth of thirteen; the position and the type both have to
    // fit the Java method.
    KitCall(kBridgeClass, "Pay",
            {Str(serverId), Str(serverName), Str(roleName), Str(roleId), Str(create_time), Str(userLevel), Str(balance),
             Str(orderId), Str(goodsName), Str(cid), Str(desc), I32(price), Str(extra)});
}

void QuickSDKAndroid::callExitDialog() { KitCall(kBridgeClass, "callExitDialog"); }
void QuickSDKAndroid::callExit() { KitCall(kBridgeClass, "callExit"); }

// Asks the host activity, not the bridge, so no kit object is looked up here.
int32_t QuickSDKAndroid::getChannelType() {
    ScopedObject activity(Host().hostActivity());
    return CallInt(activity.get(), "getChannelType");
}

void SDKInterfaceAndroid::InitSDK() { InitKit(kKitClass, std::make_shared<SDKAndroidListener>()); }
void SDKInterfaceAndroid::Login() { KitCall(kKitClass, "Login"); }
void SDKInterfaceAndroid::OpenPersonalCenter() { KitCall(kKitClass, "OpenPersonalCenter"); }

std::string SDKInterfaceAndroid::getUserInfo() {
    ScopedObject kit = KitObject(kKitClass);
    return CallString(kit.get(), "GetUserInfo");
}
