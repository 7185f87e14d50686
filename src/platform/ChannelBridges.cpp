/*
 * Connects four kits to SDKManager through the host activity. Outgoing calls name an activity
 * method and pass its arguments by position; results come back through a listener proxy, whose
 * invoke checks the method name and arguments, copies the values and queues the work for the main
 * thread. A kit's listener has to be registered before its login, or the result has no proxy to
 * arrive at. QuickGame and Kuaishou calls are posted to the UI thread, while QQ calls and most
 * WeChat calls run on the calling thread and let host errors reach the caller.
 */
#include "platform/ChannelBridges.h"

#include "engine/android/HostProxy.h"
#include "engine/core/Log.h"
#include "platform/BridgeCalls.h"
#include "platform/SDKManager.h"

using namespace engine::android;
using platform::CallActivity;
using platform::PostToActivity;
using platform::ToMainThread;

namespace {

// Converts a pointer to a concrete listener into a pointer to the base type at the call, so JValue
// is given the same type for each kit.
std::shared_ptr<HostProxy> AsProxy(std::shared_ptr<HostProxy> p) { return p; }

// Returns true when a call was recognised and false when the name or the arguments do not fit any
// branch. SDKManager is touched only inside queued tasks, since invoke may run on a host thread.
class QGAndroidListener final : public HostProxy {
public:
    QGAndroidListener() : HostProxy("com.tamrix.sorvik.QGListener") {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string a, b;
        int32_t i = 0;
        // The argument readers are part of the condition: a LoginSuccess whose arguments cannot be
        // read as an int and two strings falls through to false. The int is checked but not passed
        // on.
        if (method == "LoginSuccess" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b)) {
            // Captured by value, because a and b are gone once invoke returns and the task may run
            // later.
            ToMainThread([a, b] { SDKManager::Instance().LoginQkGameSuccess(a, b); });
            return true;
        }
        if (method == "LogoutSuccess" && args.empty()) {
            ToMainThread([] { SDKManager::Instance().LogoutQkGameSuccess(0); });
            return true;
        }
        // A failed login is only written to the log; SDKManager is not told.
        if (method == "LoginFailed" && ArgString(args, 0, a)) {
            Log("OnLoginFailed", a);
            return true;
        }
        if (method == "Log" && ArgString(args, 0, a) && ArgString(args, 1, b)) {
            Log(a, b);
            return true;
        }
        // Accepted without further action, so the host gets true rather than the answer for an
        // unknown method.
        if (method == "OnInitSuccess" && args.empty()) {
            return true;
        }
        if (method == "OnInitFailed" && ArgString(args, 0, a)) {
            return true;
        }
        return false;
    }
    static void Log(const std::string& funcName, const std::string& content) {
        engine::Log::Info("QGAndroid " + funcName + " " + content);
    }
};

// Same pattern as the QuickGame listener, but the int is passed on: LoginCallBack with 0, "u", "t"
// ends in LoginWeChatSuccess(0, "u", "t") on the main thread.
class WeChatAndroidListener final : public HostProxy {
public:
    WeChatAndroidListener() : HostProxy("com.tamrix.sorvik.WeChatListener") {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string a, b;
        int32_t i = 0;
        if (method == "LoginCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b)) {
            ToMainThread([i, a, b] { SDKManager::Instance().LoginWeChatSuccess(i, a, b); });
            return true;
        }
        // The payment result is a single int, handed on unchanged; SDKManager has to interpret it.
        if (method == "WepayCallBack" && ArgInt(args, 0, i)) {
            ToMainThread([i] { SDKManager::Instance().WepayCallBack(i); });
            return true;
        }
        if (method == "ShareCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a)) {
            return true;
        }
        return false;
    }
};

// Login and account switch carry the same three arguments but reach different SDKManager methods,
// so a switch is not mistaken for a first login.
class KuaiShouListener final : public HostProxy {
public:
    KuaiShouListener() : HostProxy("com.tamrix.sorvik.kuaishou.KuaiShouListener") {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string a, b;
        int32_t i = 0;
        if (method == "LoginCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b)) {
            ToMainThread([i, a, b] { SDKManager::Instance().LoginKuaiShouSuccess(i, a, b); });
            return true;
        }
        if (method == "LogoutCallBack" && ArgInt(args, 0, i)) {
            ToMainThread([i] { SDKManager::Instance().LogoutKuaiShouSuccess(i); });
            return true;
        }
        if (method == "SwitchKuaiShouUser" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b)) {
            ToMainThread([i, a, b] { SDKManager::Instance().SwitchKuaiShouUserSuccess(i, a, b); });
            return true;
        }
        // Carries one string and no result code, unlike the other Kuaishou callbacks.
        if (method == "GenPaySrcCallBack" && ArgString(args, 0, a)) {
            ToMainThread([a] { SDKManager::Instance().GenPaySrcSuccess(a); });
            return true;
        }
        return false;
    }
};

// Unlike the other listeners, this one stores its login result in a queue on SDKManager instead of
// calling a method there.
class QQAndroidListener final : public HostProxy {
public:
    QQAndroidListener() : HostProxy("com.ostrel.sorvik.QQListener") {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string a, b;
        int32_t i = 0;
        if (method == "LoginCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a) && ArgString(args, 2, b)) {
            ToMainThread([i, a, b] {
                // The queue is made by initSDK; a result that arrives before it is dropped here,
                // not by a failing action.
                auto& queue = SDKManager::Instance().qqResponseQueue;
                // Checked inside the task, not in invoke, so it sees the queue as it is on the
                // main thread when the result is handled.
                if (!queue) {
                    engine::Log::Warning("QQ login result before initSDK: dropped");
                    return;
                }
                // Results are appended in the order in which their tasks run, so an earlier login
                // answer stays ahead of a later one.
                queue->push_back(QQResponse{i, a, b});
            });
            return true;
        }
        if (method == "ShareCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a)) {
            return true;
        }
        return false;
    }
};

} // namespace

// --- QuickGame --------------------------------------------------------------------------------

void QGAndroid::SetListener() {
    // The listener is passed as an argument of a posted call, so it is built here on the calling
    // thread but registered later, when the UI thread runs the task.
    PostToActivity("SetQGListener", {JValue(AsProxy(std::make_shared<QGAndroidListener>()))});
}
void QGAndroid::InitSDK() { PostToActivity("QGInit"); }
void QGAndroid::Login() { PostToActivity("QGLogin"); }
void QGAndroid::Logout() { PostToActivity("QGLogout"); }
void QGAndroid::UpdateRoleInfo(const std::string& roleId, const std::string& roleName, const std::string& serverID,
                               const std::string& serverName, const std::string& roleLevel) {
    PostToActivity("QGUpdateRoleInfo", {Str(roleId), Str(roleName), Str(serverID), Str(serverName), Str(roleLevel)});
}

// --- WeChat -----------------------------------------------------------------------------------

void WeChatAndroid::InitSDK() { CallActivity("SetListener", {JValue(AsProxy(std::make_shared<WeChatAndroidListener>()))}); }
void WeChatAndroid::Login() { CallActivity("LoginByWechat"); }
void WeChatAndroid::Logout() { CallActivity("LogoutByWechat"); }
void WeChatAndroid::BuyGoods(const std::string& appid, const std::string& partnerid, const std::string& prepayid,
                             const std::string& package, const std::string& noncestr, const std::string& timestamp,
                             const std::string& sign) {
    // Posted, unlike the other WeChat calls: it returns at once, and a host failure does not reach
    // the caller.
    PostToActivity("BuyGoods",
                   {Str(appid), Str(partnerid), Str(prepayid), Str(package), Str(noncestr), Str(timestamp), Str(sign)});
}

// --- Kuaishou ---------------------------------------------------------------------------------

void KuaiShouAndroid::InitSDK() {
    PostToActivity("SetListener", {JValue(AsProxy(std::make_shared<KuaiShouListener>()))});
}
// The host's method names start in lower case here, and the string must match them exactly.
void KuaiShouAndroid::Call(const std::string& method) { PostToActivity(method); }
void KuaiShouAndroid::Login() { Call("login"); }
void KuaiShouAndroid::Logout() { Call("logout"); }
void KuaiShouAndroid::SwitchAccount() { Call("switchAccount"); }

void KuaiShouAndroid::GenPaySrc(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                                const std::string& serverId, const std::string& serverName,
                                const std::string& productId, const std::string& productName,
                                const std::string& productDesc, int32_t price, const std::string& notifyUrl,
                                const std::string& userIp, const std::string& orderId) {
    // Twelve values by position; price is the only one sent as an int, the rest are strings.
    PostToActivity("GenPaySrc", {Str(roleId), Str(roleName), Str(roleLevel), Str(serverId), Str(serverName),
                                 Str(productId), Str(productName), Str(productDesc), I32(price), Str(notifyUrl),
                                 Str(userIp), Str(orderId)});
}

void KuaiShouAndroid::Buy(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                          const std::string& serverId, const std::string& serverName, const std::string& productId,
                          const std::string& productName, const std::string& productDesc, int32_t price,
                          const std::string& notifyUrl, const std::string& userIp, const std::string& sign,
                          const std::string& orderId) {
    // The GenPaySrc list with sign inserted between userIp and orderId, thirteen values in all.
    // Keep that order, since the neighbouring strings could be swapped without a compile error.
    PostToActivity("Buy", {Str(roleId), Str(roleName), Str(roleLevel), Str(serverId), Str(serverName), Str(productId),
                           Str(productName), Str(productDesc), I32(price), Str(notifyUrl), Str(userIp), Str(sign),
                           Str(orderId)});
}

// --- QQ ---------------------------------------------------------------------------------------

void QQAndroid::InitSDK() { CallActivity("SetQQListener", {JValue(AsProxy(std::make_shared<QQAndroidListener>()))}); }
void QQAndroid::Login() { CallActivity("LoginByQQ"); }
void QQAndroid::Logout() { CallActivity("LogoutByQQ"); }
