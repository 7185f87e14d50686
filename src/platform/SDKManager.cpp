/*
 * Routes the game's requests for login, payment, role reports, sharing and exit to platform kits,
 * and passes the kits' answers on to callbacks. The static CCH names the channel and picks the
 * branch in many of the request methods, so it must be set before initSDK; other methods call one
 * kit without looking at it. Answers return through the forwarders in the last part, which call
 * std::function fields set from outside and do not call an empty one. StartGame runs either
 * straight from initSDK or from a later call such as InitHalvorSuccess.
 */
#include "platform/SDKManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AndroidTunnel.h"
#include "platform/ChannelBridges.h"
#include "platform/HalvorAndroid.h"
#include "platform/HalvorAndroidHK_CBT.h"
#include "platform/NativeOrderInfo.h"
#include "platform/QuickSDKAndroid.h"

using engine::Log;

// These defaults appear again in ResetForTests; change both together, or a test run after a reset
// starts from other values than a fresh process. With CCH at "quick_sdk", an untouched setup goes
// to QuickSDK.
std::string SDKManager::RES_KEY = "zh_cn";
std::string SDKManager::STEP_KEY = "step";
std::string SDKManager::CCH = "quick_sdk";
int32_t SDKManager::CCHID = 10001;
std::string SDKManager::CCHSubOption;

namespace {
// A function-local static is built on first use, so SetScriptCaller works even from another file's
// static setup. The reference lets setter and reset assign to it in place.
std::function<void(const std::string&)>& ScriptCaller() {
    static std::function<void(const std::string&)> caller;
    return caller;
}

// Returns a value only so that it can initialise a static, which adds the hook once per process.
// The hook reaches the manager through Instance(), so it must not run before the constructor that
// registers it has finished.
bool HookedReset() {
    engine::Engine::AddResetHook([] { SDKManager::ResetForTests(); });
    return true;
}

// Calling an empty std::function throws std::bad_function_call, so a result nobody listens for is
// dropped here without a log line. The callback runs from the field itself, not from a copy, so it
// must not assign to that field while running.
template <class F, class... A> void Fire(const F& f, A&&... args) {
    if (f) {
        f(std::forward<A>(args)...);
    }
}
} // namespace

SDKManager::SDKManager() {
    static bool hooked = HookedReset();
    (void)hooked;
    firebaseToken = "";
    xgToken = "";
}

// Each new field needs a line here, or its value carries over from one test to the next.
void SDKManager::ResetFields() {
    // Field by field: the base Singleton is not copyable.
    firebaseToken.clear();
    xgToken.clear();
    loginSuccess = {};
    fastLoginSuccess = {};
    registerSuccess = {};
    quickRegisterSuccess = {};
    loginWeChatSuccess = {};
    loginKuaiShouSuccess = {};
    loginCallback = {};
    loginQkGameSuccess = {};
    loginQQSuccess = {};
    wepayCallback = {};
    loginHalvorSuccess = {};
    switchHalvorUserSuccess = {};
    switchKuaiShouUserSuccess = {};
    switchUserCallback = {};
    onPaySuccessAction = {};
    logoutHalvorSuccess = {};
    logoutQkGameSuccess = {};
    logoutKuaiShouSuccess = {};
    logoutQuickSDKSuccess = {};
    switchQuickSDKSuccess = {};
    logoutCallback = {};
    initCallback = {};
    initCCHCallback = {};
    genPaySrcSuccess = {};
    initHalvorSuccess = {};
    bindAccount = {};
    onStartGame = {};
    modifyPassword = {};
    switchAccount = {};
    shareRewardAction = {};
    callLuaExitSuccess = {};
    OnIAPPurchaseSuccessCB = {};
    OnIAPPurchaseFailedCB = {};
    halVorInitOk = false;
    qqResponseQueue.reset();
    // 0 does not pass RoleGate, so no role report goes out until the type is set again.
    platformType = 0;
    Preloading.reset();
}

// Covers what ResetFields does not reach: the static settings, the script caller and the static
// state of the two Halvor listeners.
void SDKManager::ResetForTests() {
    RES_KEY = "zh_cn";
    STEP_KEY = "step";
    CCH = "quick_sdk";
    CCHID = 10001;
    CCHSubOption.clear();
    Instance().ResetFields();
    HalvorAndroidListener::ResetStatics();
    HalvorAndroidHKCBTListener::ResetStatics();
    ScriptCaller() = nullptr;
}

void SDKManager::SetScriptCaller(std::function<void(const std::string&)> caller) {
    ScriptCaller() = std::move(caller);
}

void SDKManager::initGameParam(const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string& token) {
    // Only the fifth argument is kept; the first four are ignored.
    xgToken = token;
}

int32_t SDKManager::getChannelType() { return CCH == "quick_sdk" ? QuickSDKAndroid::getChannelType() : 0; }

// --- Start, account and support ---------------------------------------------------------------

void SDKManager::initSDK() {
    Log::Info(">>>>>>>> SDKManager InitSDK " + CCH);
    // Each init starts with an empty queue, before any kit is started; code that still holds the
    // old shared_ptr keeps the old queue and its contents.
    qqResponseQueue = std::make_shared<std::deque<QQResponse>>();
    // The channels differ in who starts the game. "original", "kuaishou", "pelvan" and "brudko" do
    // it at once; InitHalvorSuccess does it for the Halvor side, and "quick_sdk" only starts its
    // kit here. A CCH that matches no branch gets the new queue and nothing else.
    if (CCH == "original") {
        // The listener is set before InitSDK so that results reported during init already have a
        // receiver.
        QGAndroid::SetListener();
        QGAndroid::InitSDK();
        WeChatAndroid::InitSDK();
        StartGame();
    } else if (CCH == "ja_jp") {
    } else if (CCH == "halvor" || CCH == "zh_tw") {
        HalvorAndroid::InitSDK();
    } else if (CCH == "halvor-cbt") {
        HalvorAndroidHK_CBT::InitSDK();
    } else if (CCH == "kuaishou") {
        KuaiShouAndroid::InitSDK();
        StartGame();
    } else if (CCH == "pelvan" || CCH == "brudko") {
        StartGame();
    } else if (CCH == "quick_sdk") {
        Log::Warning("==QuickSDKAndroid==InitSDK");
        QuickSDKAndroid::InitSDK();
    }
}

void SDKManager::StartGame() {
    if (CCH == "quick_sdk") {
        // The object may be absent, in which case only the callback runs. Activating comes first,
        // so onStartGame finds the object active.
        if (engine::SceneObject* p = Preloading.get()) {
            p->SetActive(true);
        }
    }
    Fire(onStartGame);
}

void SDKManager::Login() {
    if (CCH == "quick_sdk") {
        QuickSDKAndroid::callLogin();
    } else {
        AndroidTunnel::Instance()->Login();
    }
}

void SDKManager::SwitchUser() { AndroidTunnel::Instance()->Logout(); }

void SDKManager::LoginHalvor() {
    // Exact names: "zh_tw" does nothing here, though initSDK and ExitGame treat it like "halvor".
    if (CCH == "halvor") {
        HalvorAndroid::Login();
    } else if (CCH == "halvor-cbt") {
        HalvorAndroidHK_CBT::Login();
    }
}

std::string SDKManager::SwitchHalvorUser() {
    if (CCH == "halvor") {
        HalvorAndroid::SwitchUser();
    } else if (CCH == "halvor-cbt") {
        HalvorAndroidHK_CBT::SwitchUser();
    }
    // The string is empty on every path and tells the caller nothing about the outcome.
    return {};
}

std::string SDKManager::CallHalvorSupport() {
    if (CCH == "halvor") {
        HalvorAndroid::CallSupport();
    } else if (CCH == "halvor-cbt") {
        HalvorAndroidHK_CBT::CallSupport();
    }
    return {};
}

// From here to callExit the kits are called without a look at CCH, so the caller has to pick the
// method that fits the channel.
void SDKManager::LoginQkGame() { QGAndroid::Login(); }
void SDKManager::LogoutQkGame() { QGAndroid::Logout(); }

void SDKManager::LoginWeChat() {
    Log::Info(">>>>>> Call Login wechat");
    WeChatAndroid::Login();
}

void SDKManager::LogoutWeChat() { WeChatAndroid::Logout(); }
void SDKManager::LoginQQ() { QQAndroid::Login(); }
void SDKManager::LogoutQQ() { QQAndroid::Logout(); }
void SDKManager::LoginKuaiShou() { KuaiShouAndroid::Login(); }
void SDKManager::LogoutKuaiShou() { KuaiShouAndroid::Logout(); }
void SDKManager::SwitchKuaiShouUser() { KuaiShouAndroid::SwitchAccount(); }
void SDKManager::LogoutQuickSDK() { QuickSDKAndroid::callLogout(); }
void SDKManager::callExitDialog() { QuickSDKAndroid::callExitDialog(); }
void SDKManager::callExit() { QuickSDKAndroid::callExit(); }
void SDKManager::InitCCHID() { AndroidTunnel::Instance()->initCCHID(); }

void SDKManager::EventTracking(const std::string& eventName) {
    if (CCH == "halvor-cbt" || CCH == "halvor-ob") {
        HalvorAndroidHK_CBT::EventTracking(eventName);
    }
}

void SDKManager::Share(const std::string& title, const std::string& desc, const std::vector<uint8_t>& bytes,
                       int32_t width, int32_t height) {
    // Tests for a part of the name, not the whole: "halvor", "halvor-cbt" and "halvor-ob" all
    // share through HalvorAndroid, "zh_tw" does not.
    if (CCH.find("halvor") != std::string::npos) {
        HalvorAndroid::Share(title, desc, bytes, width, height);
    }
}

void SDKManager::ExitGame() {
    if (CCH == "halvor" || CCH == "zh_tw") {
        HalvorAndroid::ExitGame();
    } else if (CCH == "halvor-cbt") {
        HalvorAndroidHK_CBT::ExitGame();
    } else if (CCH == "quick_sdk") {
        // The exit is left to the script on this channel. Without a script caller nothing happens
        // and the game stays open.
        if (ScriptCaller()) {
            ScriptCaller()("Game.ExitGame");
        }
    } else {
        engine::Application::Quit();
    }
}

// --- Payments ---------------------------------------------------------------------------------

std::string SDKManager::BuyGoods(const std::string& money, const std::string& orderId, const std::string& goodsName,
                                 const std::string& extra, const std::string& roleId, const std::string& roleName,
                                 const std::string& roleLevel, const std::string& serverId,
                                 const std::string& serverName, const std::string& desc,
                                 const std::string& orderName) {
    // Only the "halvor-cbt" kit gets desc and orderName; for "halvor" both are dropped, and any
    // other channel does nothing.
    if (CCH == "halvor") {
        HalvorAndroid::BuyGoods(money, orderId, goodsName, extra, roleId, roleName, roleLevel, serverId, serverName);
    } else if (CCH == "halvor-cbt") {
        Log::Info(">>>>>>>> SDKManager HalvorHK BuyGoods");
        HalvorAndroidHK_CBT::BuyGoods(money, orderId, goodsName, extra, roleId, roleName, roleLevel, serverId,
                                      serverName, desc, orderName);
    }
    return {};
}

void SDKManager::doWepayBuyGoods(const std::string& appid, const std::string& partnerid, const std::string& prepayid,
                                 const std::string& package, const std::string& noncestr,
                                 const std::string& timestamp, const std::string& sign) {
    if (CCH == "original") {
        Log::Info(">>>>>>>> SDKManager Wepay BuyGoods");
        WeChatAndroid::BuyGoods(appid, partnerid, prepayid, package, noncestr, timestamp, sign);
    }
}

void SDKManager::Purchase(const Ostrel::NativeOrderInfo& orderInfo, const Ostrel::NativeRoleInfo& roleInfo) {
    AndroidTunnel::Instance()->Purchase(orderInfo, roleInfo);
}

// Server fields come first here, but role fields come first in GenPaySrc and KSBuy. As nearly all
// are strings, copying a call from one to another can compile with values in the wrong places.
void SDKManager::Purchase_quickSDK(const std::string& serverId, const std::string& serverName,
                                   const std::string& roleName, const std::string& roleId,
                                   const std::string& create_time, const std::string& userLevel,
                                   const std::string& balance, const std::string& orderId,
                                   const std::string& goodsName, const std::string& cid, const std::string& desc,
                                   int32_t price, const std::string& extra) {
    QuickSDKAndroid::callPay(serverId, serverName, roleName, roleId, create_time, userLevel, balance, orderId,
                             goodsName, cid, desc, price, extra);
}

void SDKManager::GenPaySrc(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                           const std::string& serverId, const std::string& serverName, const std::string& productId,
                           const std::string& productName, const std::string& productDesc, int32_t price,
                           const std::string& notifyUrl, const std::string& userIp, const std::string& orderId) {
    if (CCH == "kuaishou") {
        KuaiShouAndroid::GenPaySrc(roleId, roleName, roleLevel, serverId, serverName, productId, productName,
                                   productDesc, price, notifyUrl, userIp, orderId);
    }
}

// Takes GenPaySrc's list with sign put in before orderId. In both, price is the ninth argument.
void SDKManager::KSBuy(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                       const std::string& serverId, const std::string& serverName, const std::string& productId,
                       const std::string& productName, const std::string& productDesc, int32_t price,
                       const std::string& notifyUrl, const std::string& userIp, const std::string& sign,
                       const std::string& orderId) {
    if (CCH == "kuaishou") {
        KuaiShouAndroid::Buy(roleId, roleName, roleLevel, serverId, serverName, productId, productName, productDesc,
                             price, notifyUrl, userIp, sign, orderId);
    }
}

// --- Role reports -----------------------------------------------------------------------------

namespace {
// Reports pass for 7, 9 and 10 only; 8 is refused, and so is the 0 that a reset leaves.
bool RoleGate(int32_t platformType) { return platformType == 7 || platformType == 9 || platformType == 10; }

// Builds log text only. An "UploadEnterServer" for id 42, name Ann and level 7 begins
// "UploadEnterServer roleID:42, roleName:Ann, roleLevel:7". The std::string around what is needed
// because two C strings can't be added.
std::string RoleLine(const char* what, const std::string& roleID, const std::string& roleName,
                     const std::string& roleLevel, const std::string& serverID, const std::string& serverName,
                     const std::string& balance) {
    return std::string(what) + " roleID:" + roleID + ", roleName:" + roleName + ", roleLevel:" + roleLevel +
           ", serverID:" + serverID + ", serverName:" + serverName + ", balance:" + balance;
}

// The kind decides the Java method for "quick_sdk"; the tunnel only tells Create from the rest,
// and "original" makes no difference at all.
enum class RoleReport { Create, Enter, Levelup };

void SendRoleReport(RoleReport kind, const std::string& roleID, const std::string& roleName,
                    const std::string& roleLevel, const std::string& serverID, const std::string& serverName,
                    const std::string& balance, const std::string& create_time) {
    const std::string& cch = SDKManager::CCH;
    if (cch == "original") {
        // This kit takes server id and name before the level, and gets neither balance nor
        // create_time.
        QGAndroid::UpdateRoleInfo(roleID, roleName, serverID, serverName, roleLevel);
    }
    if (cch == "pelvan" || cch == "brudko") {
        if (kind == RoleReport::Create) {
            AndroidTunnel::Instance()->UpdateCreateRoleInfo(roleID, roleName, roleLevel, serverID, serverName, balance,
                                                            create_time);
        } else {
            AndroidTunnel::Instance()->UpdateRoleInfo(roleID, roleName, roleLevel, serverID, serverName, balance,
                                                      create_time);
        }
    } else if (cch == "quick_sdk") {
        switch (kind) {
        case RoleReport::Create:
            // The order changes here. For id 42, name Ann, level 7 and balance 100 the call begins
            // "100", "42", "7", "Ann"; passing the parameters straight through would put the id in
            // the balance slot.
            QuickSDKAndroid::callCreateRole(balance, roleID, roleLevel, roleName, serverID, serverName, create_time);
            break;
        case RoleReport::Enter:
            QuickSDKAndroid::callEnterGame(balance, roleID, roleLevel, roleName, serverID, serverName, create_time);
            break;
        case RoleReport::Levelup:
            QuickSDKAndroid::callUpdateRole(balance, roleID, roleLevel, roleName, serverID, serverName, create_time);
            break;
        }
    }
}
} // namespace

void SDKManager::UploadCreateRole(const std::string& roleID, const std::string& roleName,
                                  const std::string& roleLevel, const std::string& serverID,
                                  const std::string& serverName, const std::string& balance,
                                  const std::string& create_time) {
    // The gate comes before the log, so a refused report leaves no trace in it.
    if (!RoleGate(platformType)) {
        return;
    }
    Log::Warning(RoleLine("UploadCreateRole", roleID, roleName, roleLevel, serverID, serverName, balance));
    SendRoleReport(RoleReport::Create, roleID, roleName, roleLevel, serverID, serverName, balance, create_time);
}

void SDKManager::UploadEnterServer(const std::string& roleID, const std::string& roleName,
                                   const std::string& roleLevel, const std::string& serverID,
                                   const std::string& serverName, const std::string& balance,
                                   const std::string& create_time) {
    if (!RoleGate(platformType)) {
        return;
    }
    Log::Warning(RoleLine("UploadEnterServer", roleID, roleName, roleLevel, serverID, serverName, balance));
    SendRoleReport(RoleReport::Enter, roleID, roleName, roleLevel, serverID, serverName, balance, create_time);
}

// The last string is accepted and ignored.
void SDKManager::UploadLevelup(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                               const std::string& serverID, const std::string& serverName,
                               const std::string& balance, const std::string& create_time, const std::string&) {
    if (!RoleGate(platformType)) {
        return;
    }
    Log::Warning(RoleLine("UploadLevelup", roleID, roleName, roleLevel, serverID, serverName, balance));
    SendRoleReport(RoleReport::Levelup, roleID, roleName, roleLevel, serverID, serverName, balance, create_time);
}

void SDKManager::UploadModifyName(const std::string& roleID, const std::string& roleName,
                                  const std::string& roleLevel, const std::string& serverID,
                                  const std::string& serverName, const std::string& balance,
                                  const std::string& oldName, const std::string& create_time) {
    // Stricter than RoleGate: 9 and 10, which pass for the other three reports, are turned away.
    if (platformType != 7) {
        return;
    }
    Log::Warning(RoleLine("UploadModifyName", roleID, roleName, roleLevel, serverID, serverName, balance) +
                 ", oldName:" + oldName);
    if (CCH == "quick_sdk") {
        // A rename goes out as a create-role call carrying roleName; oldName only reaches the log.
        QuickSDKAndroid::callCreateRole(balance, roleID, roleLevel, roleName, serverID, serverName, create_time);
    } else {
        QGAndroid::UpdateRoleInfo(roleID, roleName, serverID, serverName, roleLevel);
    }
}

// Drops a chosen set of callbacks, not all: the QuickSDK, KuaiShou and init callbacks stay, as do
// the tokens, halVorInitOk and platformType. Answers that arrive for a dropped one are ignored,
// except that LogoutHalvorSuccess logs a warning.
void SDKManager::clear() {
    loginSuccess = {};
    fastLoginSuccess = {};
    registerSuccess = {};
    loginWeChatSuccess = {};
    loginQkGameSuccess = {};
    loginQQSuccess = {};
    wepayCallback = {};
    loginHalvorSuccess = {};
    onPaySuccessAction = {};
    logoutHalvorSuccess = {};
    bindAccount = {};
    modifyPassword = {};
    switchAccount = {};
    shareRewardAction = {};
}

// --- Forwarders -------------------------------------------------------------------------------

void SDKManager::LoginSuccess(const std::string& token) { Fire(loginSuccess, token); }
// Apart from shareCallBack, the forwarders do not filter by result: where there is a ret, a
// failing one reaches the callback too, which has to test it.
void SDKManager::FastLoginSuccess(const std::string& token) { Fire(fastLoginSuccess, token); }
void SDKManager::RegisterSuccess(const std::string& token) { Fire(registerSuccess, token); }
void SDKManager::QuickRegisterSuccess(const std::string& token) { Fire(quickRegisterSuccess, token); }
// The text stops here, since switchAccount is called without arguments.
void SDKManager::SwitchUserAccount(const std::string&) { Fire(switchAccount); }

void SDKManager::LoginWeChatSuccess(int32_t ret, const std::string& openid, const std::string& token) {
    Fire(loginWeChatSuccess, ret, openid, token);
}

void SDKManager::WepayCallBack(int32_t errCode) { Fire(wepayCallback, errCode); }

void SDKManager::LoginKuaiShouSuccess(int32_t ret, const std::string& openid, const std::string& token) {
    // Checks by hand in place of Fire so that an unset callback leaves a warning; the two KuaiShou
    // methods that follow do the same.
    if (!loginKuaiShouSuccess) {
        Log::Warning("LoginKuaiShou invoke is null");
        return;
    }
    loginKuaiShouSuccess(ret, openid, token);
}

void SDKManager::LogoutKuaiShouSuccess(int32_t ret) {
    if (!logoutKuaiShouSuccess) {
        Log::Warning("LogoutKuaiShou invoke is null");
        return;
    }
    logoutKuaiShouSuccess(ret);
}

void SDKManager::SwitchKuaiShouUserSuccess(int32_t ret, const std::string& uid, const std::string& token) {
    if (!switchKuaiShouUserSuccess) {
        Log::Warning("switchKuaiShouUserSuccess is null");
        return;
    }
    switchKuaiShouUserSuccess(ret, uid, token);
}

void SDKManager::GenPaySrcSuccess(const std::string& src) { Fire(genPaySrcSuccess, src); }

void SDKManager::LoginQkGameSuccess(const std::string& openId, const std::string& token) {
    Fire(loginQkGameSuccess, openId, token);
}

void SDKManager::LogoutQkGameSuccess(int32_t ret) { Fire(logoutQkGameSuccess, ret); }

void SDKManager::LoginQQSuccess(int32_t ret, const std::string& openId, const std::string& token) {
    Fire(loginQQSuccess, ret, openId, token);
}

void SDKManager::LoginCallbackSuccess(int32_t ret, const std::string& openId, const std::string& token) {
    Fire(loginCallback, ret, openId, token);
}

void SDKManager::LogoutQuickSDKSuccess(int32_t ret) { Fire(logoutQuickSDKSuccess, ret); }

void SDKManager::SwitchQuickSDKSuccess(const std::string& uid, const std::string& token) {
    // The 0 is added here, as this answer carries no code. Uid "42" with token "t" reaches the
    // callback as (0, "42", "t"), the same shape as the other switch callbacks that have a ret.
    Fire(switchQuickSDKSuccess, 0, uid, token);
}

void SDKManager::CallLuaExit() { Fire(callLuaExitSuccess); }
void SDKManager::LogoutCallback(int32_t ret) { Fire(logoutCallback, ret); }
void SDKManager::InitCallback(int32_t ret, int32_t channel) { Fire(initCallback, ret, channel); }
void SDKManager::InitCChCallback(int32_t ret, int32_t channel) { Fire(initCCHCallback, ret, channel); }

void SDKManager::LoginHalvorSuccess(const std::string& app_id, const std::string& ch_id, const std::string& token) {
    Fire(loginHalvorSuccess, app_id, ch_id, token);
}

void SDKManager::SwitchUserSuccess(const std::string& app_id, const std::string& ch_id, const std::string& token) {
    // Fires the Halvor field, with no ret. SwitchUserCallback further down fires
    // switchUserCallback, so the two similar names reach different receivers.
    Fire(switchHalvorUserSuccess, app_id, ch_id, token);
}

void SDKManager::LogoutHalvorSuccess(int32_t ret) {
    if (!logoutHalvorSuccess) {
        Log::Warning("logout fun is null");
        return;
    }
    logoutHalvorSuccess(ret);
}

void SDKManager::OnPaySuccess(bool success) { Fire(onPaySuccessAction, success); }

void SDKManager::SwitchUserCallback(int32_t ret, const std::string& uid, const std::string& token) {
    Fire(switchUserCallback, ret, uid, token);
}

void SDKManager::InitHalvorSuccess(int32_t ret, const std::string& imei, const std::string& dev,
                                   const std::string& token) {
    // Only 0 sets the flag, and a later failure does not take it back. It is set before StartGame
    // so that onStartGame can already read it.
    if (ret == 0) {
        halVorInitOk = true;
    }
    // The game starts even when init failed: a ret of 1 leaves the flag alone, runs StartGame and
    // then passes the 1 to initHalvorSuccess. The start comes first, so a callback set inside
    // onStartGame still gets this answer.
    StartGame();
    Fire(initHalvorSuccess, ret, imei, dev, token);
}

void SDKManager::shareCallBack(int32_t ret) {
    Log::Info("--- 分享成功后返回 ret = " + std::to_string(ret));
    // Only 0 gives the reward. With ret 1 the method logs and leaves, and shareRewardAction is not
    // told.
    if (ret != 0) {
        Log::Info("--- 分享失败 ===== ");
        return;
    }
    Fire(shareRewardAction);
}

// Quits on every channel, while ExitGame leaves some of them to their kit or to the script.
void SDKManager::ExitGameSuccess() { engine::Application::Quit(); }
