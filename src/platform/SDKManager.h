/*
 * Turns one set of calls into channel requests and, later, script callbacks. A script stores a
 * function in a delegate field, starts an operation such as LoginQQ, and gets the outcome when the
 * matching forwarder runs, so the delegate has to be set first. The channel and key strings are
 * static and shared by every instance, while the tokens, delegates and result queue belong to one
 * instance. A callback stored on a further instance is therefore not the one a bridge fires.
 */
#pragma once
// The channel hub: holds the channel id and the resource key, routes each account, payment,
// role-report, share, support and exit operation of the scripts to the bridge of the configured
// channel, and holds the script callbacks the bridges fire through its forwarders. Main thread
// only: the bridges move every kit result to the main thread before they call a forwarder.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Ostrel {
// Forward declarations are enough because Purchase takes both records by reference; code that
// builds or reads a record needs NativeOrderInfo.h as well.
struct NativeOrderInfo;
struct NativeRoleInfo;
} // namespace Ostrel

// One QQ login result as it waits in qqResponseQueue. A fresh one has ret 0 and empty strings, so
// ret 0 alone does not show that a result was filled in.
struct QQResponse {
    int32_t ret = 0;
    std::string openid;
    std::string token;
};

class SDKManager : public Singleton<SDKManager> {
public:
    using Action = std::function<void()>;
    using StrAction = std::function<void(const std::string&)>;
    using IntAction = std::function<void(int32_t)>;
    using BoolAction = std::function<void(bool)>;
    using IntIntAction = std::function<void(int32_t, int32_t)>;
    using StrStrAction = std::function<void(const std::string&, const std::string&)>;
    using IntStrStrAction = std::function<void(int32_t, const std::string&, const std::string&)>;
    using StrStrStrAction = std::function<void(const std::string&, const std::string&, const std::string&)>;
    using IntStrStrStrAction =
        std::function<void(int32_t, const std::string&, const std::string&, const std::string&)>;
    using StrStrIntAction = std::function<void(const std::string&, const std::string&, int32_t)>;

    // The scripts may make further instances; the bridges always deliver to Instance().
    SDKManager();

    // --- Static state (the scripts reach it through the accessors) ---------------------------
    static std::string RES_KEY;
    // Has no accessor, unlike the other static strings around it, and is not bound for scripts, so
    // they can neither read nor change it.
    static std::string STEP_KEY;
    static std::string CCH;
    // Kept apart from CCH: setCCH writes the string only, so this number stays as it was until
    // something else sets it.
    static int32_t CCHID;
    static std::string CCHSubOption;

    // --- Instance fields, in order ----------------------------------------------------------
    std::string firebaseToken;
    std::string xgToken;

    // An unset delegate is an empty std::function, and calling an empty one throws
    // std::bad_function_call, so test a delegate before each call.
    StrAction loginSuccess;
    StrAction fastLoginSuccess;
    StrAction registerSuccess;
    StrAction quickRegisterSuccess;
    // The result code comes first, then the open id and the token, in the order of the
    // LoginWeChatSuccess forwarder.
    IntStrStrAction loginWeChatSuccess;
    IntStrStrAction loginKuaiShouSuccess;
    IntStrStrAction loginCallback;
    StrStrAction loginQkGameSuccess;
    IntStrStrAction loginQQSuccess;
    IntAction wepayCallback;
    // Carries no result code: the three strings are app_id, ch_id and token, as in the
    // LoginHalvorSuccess forwarder.
    StrStrStrAction loginHalvorSuccess;
    StrStrStrAction switchHalvorUserSuccess;
    IntStrStrAction switchKuaiShouUserSuccess;
    IntStrStrAction switchUserCallback;
    BoolAction onPaySuccessAction;
    IntAction logoutHalvorSuccess;
    IntAction logoutQkGameSuccess;
    IntAction logoutKuaiShouSuccess;
    IntAction logoutQuickSDKSuccess;
    // Takes an int32_t first although the SwitchQuickSDKSuccess forwarder receives only uid and
    // token, so that number cannot come from the bridge's arguments.
    IntStrStrAction switchQuickSDKSuccess;
    IntAction logoutCallback;
    IntIntAction initCallback;
    IntIntAction initCCHCallback;
    StrAction genPaySrcSuccess;
    IntStrStrStrAction initHalvorSuccess;
    Action bindAccount;
    Action onStartGame;
    Action modifyPassword;
    Action switchAccount;
    Action shareRewardAction;
    Action callLuaExitSuccess;
    StrStrStrAction OnIAPPurchaseSuccessCB;
    StrStrIntAction OnIAPPurchaseFailedCB;

    bool halVorInitOk = false;
    // Empty until initSDK makes it; each initSDK replaces it.
    std::shared_ptr<std::deque<QQResponse>> qqResponseQueue;
    int32_t platformType = 0;
    // Scripts can set this through SetPreloading but cannot read it back, because it is not
    // registered as a property.
    engine::Ref<engine::SceneObject> Preloading;

    // --- State accessors --------------------------------------------------------------------
    std::string getCCH() const { return CCH; }
    void setCCH(const std::string& cch) { CCH = cch; }
    std::string getResKey() const { return RES_KEY; }
    // Returns the key it was given, so a script can store and use it in one expression. The key is
    // static, so a call on one instance changes it for all of them.
    std::string setResKey(const std::string& reskey) {
        RES_KEY = reskey;
        return reskey;
    }
    std::string getCCHSubOption() const { return CCHSubOption; }
    std::string getFirebaseToken() const { return firebaseToken; }
    std::string getXgToken() const { return xgToken; }
    // The xgToken parameter has the same name as a field; a definition that keeps the name must
    // write this->xgToken to reach the field.
    void initGameParam(const std::string& cch_id, const std::string& app_id, const std::string& imei,
                       const std::string& dev, const std::string& xgToken);
    void SetPlatform(int32_t platform) { platformType = platform; }
    void SetInitOKFlag(bool var) { halVorInitOk = var; }
    void SetPreloading(engine::SceneObject* preloading) { Preloading = preloading; }
    // A fixed answer, as is isWechatInstalled below: scripts get an empty string here and 0 there,
    // whatever the channel or device.
    std::string GetUserInfo() const { return {}; }
    int32_t isWechatInstalled() const { return 0; }
    int32_t getChannelType();

    // --- Start, account and support ------------------------------------------------------------
    void initSDK();
    void StartGame();
    void Login();
    void SwitchUser();
    void LoginHalvor();
    std::string SwitchHalvorUser();
    std::string CallHalvorSupport();
    void LoginQkGame();
    void LogoutQkGame();
    void LoginWeChat();
    void LogoutWeChat();
    void LoginQQ();
    void LogoutQQ();
    void LoginKuaiShou();
    void LogoutKuaiShou();
    void SwitchKuaiShouUser();
    void LogoutQuickSDK();
    void callExitDialog();
    void callExit();
    void InitCCHID();
    void EventTracking(const std::string& eventName);
    // The script binding passes a temporary vector, so code that needs the bytes after Share
    // returns must keep its own copy.
    void Share(const std::string& title, const std::string& desc, const std::vector<uint8_t>& bytes, int32_t width,
               int32_t height);
    void ExitGame();
    // The start-up step report (blocking, at most the report's time-out).
    void MobileSync(int32_t zone, int32_t step);

    // --- Payments ---------------------------------------------------------------------------
    std::string BuyGoods(const std::string& money, const std::string& orderId, const std::string& goodsName,
                         const std::string& extra, const std::string& roleId, const std::string& roleName,
                         const std::string& roleLevel, const std::string& serverId, const std::string& serverName,
                         const std::string& desc, const std::string& orderName);
    // All seven arguments are strings, so the compiler cannot catch two that are passed in the
    // wrong order.
    void doWepayBuyGoods(const std::string& appid, const std::string& partnerid, const std::string& prepayid,
                         const std::string& package, const std::string& noncestr, const std::string& timestamp,
                         const std::string& sign);
    // Both records are borrowed for the call; work that outlives it needs copies of them.
    void Purchase(const Ostrel::NativeOrderInfo& orderInfo, const Ostrel::NativeRoleInfo& roleInfo);
    // Takes the script-visible fields of the two Purchase records one by one, except count and
    // amount. Here roleName comes before roleId, the reverse of BuyGoods, GenPaySrc and KSBuy, and
    // a swap of the two still compiles.
    void Purchase_quickSDK(const std::string& serverId, const std::string& serverName, const std::string& roleName,
                           const std::string& roleId, const std::string& create_time, const std::string& userLevel,
                           const std::string& balance, const std::string& orderId, const std::string& goodsName,
                           const std::string& cid, const std::string& desc, int32_t price, const std::string& extra);
    void GenPaySrc(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                   const std::string& serverId, const std::string& serverName, const std::string& productId,
                   const std::string& productName, const std::string& productDesc, int32_t price,
                   const std::string& notifyUrl, const std::string& userIp, const std::string& orderId);
    // The same list as GenPaySrc with sign added before the last argument, so orderId is the
    // thirteenth argument here and the twelfth there.
    void KSBuy(const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
               const std::string& serverId, const std::string& serverName, const std::string& productId,
               const std::string& productName, const std::string& productDesc, int32_t price,
               const std::string& notifyUrl, const std::string& userIp, const std::string& sign,
               const std::string& orderId);

    // --- Role reports -----------------------------------------------------------------------
    void UploadCreateRole(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                          const std::string& serverID, const std::string& serverName, const std::string& balance,
                          const std::string& create_time);
    // Shares its seven arguments and their order with UploadCreateRole, so a change to one list
    // usually concerns both.
    void UploadEnterServer(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                           const std::string& serverID, const std::string& serverName, const std::string& balance,
                           const std::string& create_time);
    // The seven common arguments come first and levelup_time is added at the end.
    void UploadLevelup(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                       const std::string& serverID, const std::string& serverName, const std::string& balance,
                       const std::string& create_time, const std::string& levelup_time);
    // The extra argument is not at the end here: oldName sits before create_time, which makes
    // create_time the eighth argument instead of the seventh.
    void UploadModifyName(const std::string& roleID, const std::string& roleName, const std::string& roleLevel,
                          const std::string& serverID, const std::string& serverName, const std::string& balance,
                          const std::string& oldName, const std::string& create_time);

    // --- Members that do nothing ---------------------------------------------------------------
    void Awake() {}
    // The members with empty bodies are still bound for scripts, so a script that calls one simply
    // carries on, and no callback follows from the call.
    void Start() {}
    void LoginQkApple() {}
    void OpenPersonalCenter() {}
    void StoreReview() {}
    void IAPPurchase(const std::string&) {}
    void UploadChat(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, const std::string&) {}
    void EnterYunKeFuCenter(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&) {}
    void clear();
    // Teardown does no more than clear, which scripts can also call directly, so whatever clear
    // does must suit both uses.
    void OnDestroy() { clear(); }

    // --- Forwarders -------------------------------------------------------------------------
    void LoginSuccess(const std::string& token);
    // Differs from its delegate only in the first letter. C++ and Lua are both case-sensitive:
    // fastLoginSuccess is the field a script fills, FastLoginSuccess the method a bridge calls.
    void FastLoginSuccess(const std::string& token);
    void RegisterSuccess(const std::string& token);
    void QuickRegisterSuccess(const std::string& token);
    void SwitchUserAccount(const std::string& s);
    void LoginWeChatSuccess(int32_t ret, const std::string& openid, const std::string& token);
    void WepayCallBack(int32_t errCode);
    void LoginKuaiShouSuccess(int32_t ret, const std::string& openid, const std::string& token);
    void LogoutKuaiShouSuccess(int32_t ret);
    void SwitchKuaiShouUserSuccess(int32_t ret, const std::string& uid, const std::string& token);
    void GenPaySrcSuccess(const std::string& src);
    void LoginQkGameSuccess(const std::string& openId, const std::string& token);
    void LogoutQkGameSuccess(int32_t ret);
    void LoginQQSuccess(int32_t ret, const std::string& openId, const std::string& token);
    void LoginCallbackSuccess(int32_t ret, const std::string& openId, const std::string& token);
    void LogoutQuickSDKSuccess(int32_t ret);
    void SwitchQuickSDKSuccess(const std::string& uid, const std::string& token);
    void CallLuaExit();
    void LogoutCallback(int32_t ret);
    void InitCallback(int32_t ret, int32_t channel);
    // Spelled with a lower-case h, while its delegate is initCCHCallback; scripts see both names
    // exactly as written.
    void InitCChCallback(int32_t ret, int32_t channel);
    void LoginHalvorSuccess(const std::string& app_id, const std::string& ch_id, const std::string& token);
    // Has the three strings of LoginHalvorSuccess and no result code; SwitchUserCallback is the
    // variant that starts with ret.
    void SwitchUserSuccess(const std::string& app_id, const std::string& ch_id, const std::string& token);
    void LogoutHalvorSuccess(int32_t ret);
    void OnPaySuccess(bool success);
    void SwitchUserCallback(int32_t ret, const std::string& uid, const std::string& token);
    void InitHalvorSuccess(int32_t ret, const std::string& imei, const std::string& dev, const std::string& xgToken);
    // The shareRewardAction delegate takes no arguments, so ret cannot reach a script through it.
    void shareCallBack(int32_t ret);
    void ExitGameSuccess();

    // How the hub calls a script function by name ("Game.ExitGame"); the script host installs it.
    // Unset, or with a missing function, the call is skipped.
    static void SetScriptCaller(std::function<void(const std::string&)> caller);

    // Puts the singleton and the static fields back to their first state (the engine's reset hook).
    static void ResetForTests();

private:
    // Lets the singleton base reach the private members, ResetFields among them.
    friend class Singleton<SDKManager>;
    void ResetFields();
};
