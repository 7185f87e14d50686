// The script-visible surface of the channel hub: SDKManager (reached as Singleton_SDKManager.Instance)
// with its methods and fields, the purchase records, the QQ result queue and the device information.
// The hub's delegate fields take script functions and give the same function back when read.
#include "platform/lua_platform.h"

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/Singleton.h"
#include "lua/LuaApi.h"
#include "lua/Registry.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/NativeOrderInfo.h"
#include "platform/SDKManager.h"

namespace {

using QQQueue = std::deque<QQResponse>;

// A script function held in a delegate field. Kept as its own type so that reading the field back
// finds the very function the script assigned.
template <class Sig> struct ScriptFn;
// Only signatures that return void are defined, so a delegate with a result would not compile. The
// function reference sits behind a shared_ptr, so copies of the std::function share one reference
// instead of each making its own.
template <class... A> struct ScriptFn<void(A...)> {
    std::shared_ptr<lua::LuaRef> ref;
    // Dereferences without a test: the one place that builds a ScriptFn, the setter in
    // AddDelegate, always gives it a reference.
    void operator()(A... args) const { ref->Call(args...); }
};

// A delegate field as a property: a function or nil in, the same function (or nil) out. A callback
// set from C++ reads back as a callable function too.
template <class Sig>
void AddDelegate(lua::ClassBuilder<SDKManager>& b, const std::string& name,
                 std::function<Sig> SDKManager::*member, lua_State* L) {
    // Sig is deduced from the member pointer, so the getter and the setter use the same signature
    // as the field. The getter also captures the state, which it needs to push a C++ callback.
    b.Property(
        name,
        [member, L](const SDKManager& m) -> lua::LuaRef {
            // Bound by reference, so the pointer that target returns below points into the hub's
            // own field and not into a copy.
            const std::function<Sig>& f = m.*member;
            if (!f) {
                return {};
            }
            // The target lookup succeeds only if the stored type is exactly ScriptFn<Sig>.
            // Wrapping the script function in a lambda in the setter would make it fail, and a
            // script would read back a wrapper instead of the function it assigned.
            if (const auto* s = f.template target<ScriptFn<Sig>>()) {
                return *s->ref;
            }
            // A callback set from C++ has no script function behind it, so it is pushed as a
            // callable. The reference must be taken from the stack top before the pop, which then
            // leaves the stack as high as it was.
            lua::Stack<std::function<Sig>>::Push(L, f);
            lua::LuaRef r(L, -1);
            lua_pop(L, 1);
            return r;
        },
        [member, name](SDKManager& m, lua::LuaRef v) {
            // Nil is tested first because it is not a function either and would otherwise end in
            // the exception below.
            if (!v.valid()) {
                m.*member = nullptr;
            } else if (v.isFunction()) {
                // The reference is moved into the new ScriptFn, and the assignment replaces any
                // callback the field held before.
                m.*member = ScriptFn<Sig>{std::make_shared<lua::LuaRef>(std::move(v))};
            } else {
                // Thrown before the field is touched, so the earlier callback stays in place.
                // Assigning 5 to loginSuccess, for example, gives "loginSuccess takes a function
                // or nil".
                throw std::invalid_argument(name + " takes a function or nil");
            }
        });
}

// The records are bound by member pointer, so scripts read and write the C++ fields directly. A
// script creates both with the empty constructor, fills them in and hands them to Purchase.
void RegisterRecords(lua::Registry& reg) {
    using Ostrel::NativeOrderInfo;
    using Ostrel::NativeRoleInfo;
    reg.Class<NativeOrderInfo>("Ostrel.NativeOrderInfo")
        .Ctor<>()
        .Property("orderId", &NativeOrderInfo::orderId)
        .Property("goodsName", &NativeOrderInfo::goodsName)
        .Property("count", &NativeOrderInfo::count)
        .Property("amount", &NativeOrderInfo::amount)
        .Property("cid", &NativeOrderInfo::cid)
        .Property("desc", &NativeOrderInfo::desc)
        .Property("price", &NativeOrderInfo::price)
        .Property("extra", &NativeOrderInfo::extra);
    // The role id is spelled roleID here, while Purchase_quickSDK names its argument roleId;
    // scripts must use the property name as bound.
    reg.Class<NativeRoleInfo>("Ostrel.NativeRoleInfo")
        .Ctor<>()
        .Property("serverId", &NativeRoleInfo::serverId)
        .Property("serverName", &NativeRoleInfo::serverName)
        .Property("roleName", &NativeRoleInfo::roleName)
        .Property("roleID", &NativeRoleInfo::roleID)
        .Property("create_time", &NativeRoleInfo::create_time)
        .Property("userLevel", &NativeRoleInfo::userLevel)
        .Property("balance", &NativeRoleInfo::balance);

    reg.Class<QQResponse>("QQResponse")
        .Ctor<>()
        .Property("ret", &QQResponse::ret)
        .Property("openid", &QQResponse::openid)
        .Property("token", &QQResponse::token);
    // The hub's first-in first-out queue of QQ login results.
    reg.Class<QQQueue>("System.Collections.Generic.Queue_QQResponse")
        .Ctor<>()
        .Property("Count", [](const QQQueue& q) { return static_cast<int>(q.size()); })
        .Method("Enqueue", [](QQQueue& q, const QQResponse& r) { q.push_back(r); })
        .Method("Dequeue",
                [](QQQueue& q) {
                    // Calling front or pop_front on an empty deque is undefined behaviour, so the
                    // empty case has to leave before either of them. Scripts can check Count first
                    // to avoid the error.
                    if (q.empty()) {
                        throw std::out_of_range("the queue is empty");
                    }
                    // The element is moved out before pop_front destroys it. With A and B queued,
                    // this returns A, leaves B at the front and takes Count from 2 to 1.
                    QQResponse r = std::move(q.front());
                    q.pop_front();
                    return r;
                })
        .Method("Peek",
                [](const QQQueue& q) {
                    // Needs the same guard as Dequeue, since front has no valid result on an empty
                    // deque.
                    if (q.empty()) {
                        throw std::out_of_range("the queue is empty");
                    }
                    // The lambda returns by value, so the script gets a copy; changing its fields
                    // does not change the queued result, and Count stays the same.
                    return q.front();
                })
        .Method("Clear", [](QQQueue& q) { q.clear(); })
        .Equality();
}

// Binds the singleton access and the hub class, then installs the function through which the hub
// calls scripts by name. All of it uses the one state the registry was made for.
void RegisterHub(lua::Registry& reg) {
    lua_State* L = reg.state();
    // Registered ahead of SDKManager, which names it as its base. Instance is a getter that
    // returns a pointer, so scripts work on the same object as the bridges and not on a copy.
    reg.Class<Singleton<SDKManager>>("Singleton_SDKManager").StaticProperty("Instance", [] {
        return &SDKManager::Instance();
    });
    // The constructor lets scripts make further hubs; those share the static strings but start
    // with their own delegates.
    auto b = reg.Class<SDKManager>("SDKManager").Base<Singleton<SDKManager>>().Ctor<>().Equality();
    b.Property("firebaseToken", &SDKManager::firebaseToken);
    b.Property("xgToken", &SDKManager::xgToken);
    // Nothing checks that a name matches its member. A wrong pairing of two fields with the same
    // signature, such as loginWeChatSuccess and loginKuaiShouSuccess, would compile and send
    // results to the wrong callback.
    AddDelegate(b, "loginSuccess", &SDKManager::loginSuccess, L);
    AddDelegate(b, "fastLoginSuccess", &SDKManager::fastLoginSuccess, L);
    AddDelegate(b, "registerSuccess", &SDKManager::registerSuccess, L);
    AddDelegate(b, "quickRegisterSuccess", &SDKManager::quickRegisterSuccess, L);
    AddDelegate(b, "loginWeChatSuccess", &SDKManager::loginWeChatSuccess, L);
    AddDelegate(b, "loginKuaiShouSuccess", &SDKManager::loginKuaiShouSuccess, L);
    AddDelegate(b, "loginCallback", &SDKManager::loginCallback, L);
    AddDelegate(b, "loginQkGameSuccess", &SDKManager::loginQkGameSuccess, L);
    AddDelegate(b, "loginQQSuccess", &SDKManager::loginQQSuccess, L);
    AddDelegate(b, "wepayCallback", &SDKManager::wepayCallback, L);
    AddDelegate(b, "loginHalvorSuccess", &SDKManager::loginHalvorSuccess, L);
    AddDelegate(b, "switchHalvorUserSuccess", &SDKManager::switchHalvorUserSuccess, L);
    AddDelegate(b, "switchKuaiShouUserSuccess", &SDKManager::switchKuaiShouUserSuccess, L);
    AddDelegate(b, "switchUserCallback", &SDKManager::switchUserCallback, L);
    AddDelegate(b, "onPaySuccessAction", &SDKManager::onPaySuccessAction, L);
    AddDelegate(b, "logoutHalvorSuccess", &SDKManager::logoutHalvorSuccess, L);
    AddDelegate(b, "logoutQkGameSuccess", &SDKManager::logoutQkGameSuccess, L);
    AddDelegate(b, "logoutKuaiShouSuccess", &SDKManager::logoutKuaiShouSuccess, L);
    AddDelegate(b, "logoutQuickSDKSuccess", &SDKManager::logoutQuickSDKSuccess, L);
    AddDelegate(b, "switchQuickSDKSuccess", &SDKManager::switchQuickSDKSuccess, L);
    AddDelegate(b, "logoutCallback", &SDKManager::logoutCallback, L);
    AddDelegate(b, "initCallback", &SDKManager::initCallback, L);
    AddDelegate(b, "initCCHCallback", &SDKManager::initCCHCallback, L);
    AddDelegate(b, "genPaySrcSuccess", &SDKManager::genPaySrcSuccess, L);
    AddDelegate(b, "initHalvorSuccess", &SDKManager::initHalvorSuccess, L);
    AddDelegate(b, "bindAccount", &SDKManager::bindAccount, L);
    AddDelegate(b, "onStartGame", &SDKManager::onStartGame, L);
    AddDelegate(b, "modifyPassword", &SDKManager::modifyPassword, L);
    AddDelegate(b, "switchAccount", &SDKManager::switchAccount, L);
    AddDelegate(b, "shareRewardAction", &SDKManager::shareRewardAction, L);
    AddDelegate(b, "callLuaExitSuccess", &SDKManager::callLuaExitSuccess, L);
    AddDelegate(b, "OnIAPPurchaseSuccessCB", &SDKManager::OnIAPPurchaseSuccessCB, L);
    AddDelegate(b, "OnIAPPurchaseFailedCB", &SDKManager::OnIAPPurchaseFailedCB, L);
    b.Property("halVorInitOk", &SDKManager::halVorInitOk);
    // The getter hands out a shared_ptr, so a script that keeps the queue keeps it alive. After
    // initSDK or an assignment replaces the hub's queue, such a script still holds the old one and
    // must read the property again to see new results.
    b.Property(
        "qqResponseQueue", [](const SDKManager& m) { return m.qqResponseQueue; },
        [](SDKManager& m, std::shared_ptr<QQQueue> q) { m.qqResponseQueue = std::move(q); });
    b.Property("platformType", &SDKManager::platformType);

    // The static strings are reached only through these methods. CCH and the resource key can be
    // read and set, while CCHSubOption has a getter alone.
    b.Method("getCCH", &SDKManager::getCCH);
    b.Method("setCCH", &SDKManager::setCCH);
    b.Method("getResKey", &SDKManager::getResKey);
    b.Method("setResKey", &SDKManager::setResKey);
    b.Method("getCCHSubOption", &SDKManager::getCCHSubOption);
    b.Method("getFirebaseToken", &SDKManager::getFirebaseToken);
    b.Method("getXgToken", &SDKManager::getXgToken);
    b.Method("initGameParam", &SDKManager::initGameParam);
    b.Method("SetPlatform", &SDKManager::SetPlatform);
    b.Method("SetInitOKFlag", &SDKManager::SetInitOKFlag);
    b.Method("SetPreloading", &SDKManager::SetPreloading);
    b.Method("GetUserInfo", &SDKManager::GetUserInfo);
    b.Method("isWechatInstalled", &SDKManager::isWechatInstalled);
    b.Method("getChannelType", &SDKManager::getChannelType);
    b.Method("initSDK", &SDKManager::initSDK);
    b.Method("StartGame", &SDKManager::StartGame);
    b.Method("Login", &SDKManager::Login);
    b.Method("SwitchUser", &SDKManager::SwitchUser);
    b.Method("LoginHalvor", &SDKManager::LoginHalvor);
    b.Method("SwitchHalvorUser", &SDKManager::SwitchHalvorUser);
    b.Method("CallHalvorSupport", &SDKManager::CallHalvorSupport);
    b.Method("LoginQkGame", &SDKManager::LoginQkGame);
    b.Method("LogoutQkGame", &SDKManager::LogoutQkGame);
    b.Method("LoginWeChat", &SDKManager::LoginWeChat);
    b.Method("LogoutWeChat", &SDKManager::LogoutWeChat);
    b.Method("LoginQQ", &SDKManager::LoginQQ);
    b.Method("LogoutQQ", &SDKManager::LogoutQQ);
    b.Method("LoginKuaiShou", &SDKManager::LoginKuaiShou);
    b.Method("LogoutKuaiShou", &SDKManager::LogoutKuaiShou);
    b.Method("SwitchKuaiShouUser", &SDKManager::SwitchKuaiShouUser);
    b.Method("LogoutQuickSDK", &SDKManager::LogoutQuickSDK);
    b.Method("callExitDialog", &SDKManager::callExitDialog);
    b.Method("callExit", &SDKManager::callExit);
    b.Method("InitCCHID", &SDKManager::InitCCHID);
    b.Method("EventTracking", &SDKManager::EventTracking);
    b.Method("ExitGame", &SDKManager::ExitGame);
    b.Method("MobileSync", &SDKManager::MobileSync);
    b.Method("BuyGoods", &SDKManager::BuyGoods);
    b.Method("doWepayBuyGoods", &SDKManager::doWepayBuyGoods);
    // Takes the two record types bound in RegisterRecords; the payment methods around it take
    // plain strings and numbers.
    b.Method("Purchase", &SDKManager::Purchase);
    b.Method("Purchase_quickSDK", &SDKManager::Purchase_quickSDK);
    b.Method("GenPaySrc", &SDKManager::GenPaySrc);
    b.Method("KSBuy", &SDKManager::KSBuy);
    b.Method("UploadCreateRole", &SDKManager::UploadCreateRole);
    b.Method("UploadEnterServer", &SDKManager::UploadEnterServer);
    b.Method("UploadLevelup", &SDKManager::UploadLevelup);
    b.Method("UploadModifyName", &SDKManager::UploadModifyName);
    // Bound although the body is empty, as are the seven names down to EnterYunKeFuCenter.
    // Removing one would leave a script that still calls it with no function to call.
    b.Method("Awake", &SDKManager::Awake);
    b.Method("Start", &SDKManager::Start);
    b.Method("LoginQkApple", &SDKManager::LoginQkApple);
    b.Method("OpenPersonalCenter", &SDKManager::OpenPersonalCenter);
    b.Method("StoreReview", &SDKManager::StoreReview);
    b.Method("IAPPurchase", &SDKManager::IAPPurchase);
    b.Method("UploadChat", &SDKManager::UploadChat);
    b.Method("EnterYunKeFuCenter", &SDKManager::EnterYunKeFuCenter);
    b.Method("clear", &SDKManager::clear);
    b.Method("OnDestroy", &SDKManager::OnDestroy);
    // From here on the forwarders are bound too, so a script can call them just as a bridge does.
    b.Method("LoginSuccess", &SDKManager::LoginSuccess);
    b.Method("FastLoginSuccess", &SDKManager::FastLoginSuccess);
    b.Method("RegisterSuccess", &SDKManager::RegisterSuccess);
    b.Method("QuickRegisterSuccess", &SDKManager::QuickRegisterSuccess);
    b.Method("SwitchUserAccount", &SDKManager::SwitchUserAccount);
    b.Method("LoginWeChatSuccess", &SDKManager::LoginWeChatSuccess);
    b.Method("WepayCallBack", &SDKManager::WepayCallBack);
    b.Method("LoginKuaiShouSuccess", &SDKManager::LoginKuaiShouSuccess);
    b.Method("LogoutKuaiShouSuccess", &SDKManager::LogoutKuaiShouSuccess);
    b.Method("SwitchKuaiShouUserSuccess", &SDKManager::SwitchKuaiShouUserSuccess);
    b.Method("GenPaySrcSuccess", &SDKManager::GenPaySrcSuccess);
    b.Method("LoginQkGameSuccess", &SDKManager::LoginQkGameSuccess);
    b.Method("LogoutQkGameSuccess", &SDKManager::LogoutQkGameSuccess);
    b.Method("LoginQQSuccess", &SDKManager::LoginQQSuccess);
    b.Method("LoginCallbackSuccess", &SDKManager::LoginCallbackSuccess);
    b.Method("LogoutQuickSDKSuccess", &SDKManager::LogoutQuickSDKSuccess);
    b.Method("SwitchQuickSDKSuccess", &SDKManager::SwitchQuickSDKSuccess);
    b.Method("CallLuaExit", &SDKManager::CallLuaExit);
    b.Method("LogoutCallback", &SDKManager::LogoutCallback);
    b.Method("InitCallback", &SDKManager::InitCallback);
    b.Method("InitCChCallback", &SDKManager::InitCChCallback);
    b.Method("LoginHalvorSuccess", &SDKManager::LoginHalvorSuccess);
    b.Method("SwitchUserSuccess", &SDKManager::SwitchUserSuccess);
    b.Method("LogoutHalvorSuccess", &SDKManager::LogoutHalvorSuccess);
    b.Method("OnPaySuccess", &SDKManager::OnPaySuccess);
    b.Method("SwitchUserCallback", &SDKManager::SwitchUserCallback);
    b.Method("InitHalvorSuccess", &SDKManager::InitHalvorSuccess);
    b.Method("shareCallBack", &SDKManager::shareCallBack);
    b.Method("ExitGameSuccess", &SDKManager::ExitGameSuccess);
    // Needs a lambda because scripts pass lua::Bytes while Share takes a vector of uint8_t. The
    // copy runs from begin to end, so zero bytes inside the data are kept.
    b.Method("Share", [](SDKManager& m, const std::string& title, const std::string& desc,
                         const lua::Bytes& bytes, int32_t width, int32_t height) {
        m.Share(title, desc, std::vector<uint8_t>(bytes.data.begin(), bytes.data.end()), width, height);
    });

    // "Game.ExitGame" and its kind are called by name through the state the hub was registered
    // with; a missing function, or a closed state, is skipped.
    lua::LuaRef globals(L, LUA_GLOBALSINDEX);
    // Captures the reference to the globals and not the raw state pointer, so that each call can
    // ask whether the state is still there. The caller is static and serves every instance.
    SDKManager::SetScriptCaller([globals](const std::string& name) {
        lua_State* S = globals.state();
        // This test must come before the lookup, which needs a live state.
        if (!S) {
            return;
        }
        // Looked up again on each call, so a function that the scripts define or replace after
        // registration is the one that runs.
        lua::LuaRef f = lua::LuaRef::Global(S, name);
        // A name the scripts have not defined gives no function here, and the call ends quietly.
        // When there is one, it gets no arguments and its result is dropped.
        if (f.isFunction()) {
            f.Call();
        }
    });
}

// The values are static properties, so scripts read them from the class name without making a
// DeviceInfoMgr.
void RegisterDevice(lua::Registry& reg) {
    reg.Class<DeviceInfoMgr>("DeviceInfoMgr")
        .Ctor<>()
        .StaticProperty("deviceUniqueIdentifier", &DeviceInfoMgr::deviceUniqueIdentifier)
        .StaticProperty("deviceModel", &DeviceInfoMgr::deviceModel)
        .StaticProperty("operatingSystem", &DeviceInfoMgr::operatingSystem)
        .StaticProperty("resolution", &DeviceInfoMgr::resolution)
        .StaticProperty("IPAddress", &DeviceInfoMgr::IPAddress)
        .StaticProperty("WWWIP", &DeviceInfoMgr::WWWIP)
        .StaticProperty("network", &DeviceInfoMgr::network);
}

} // namespace

// The single entry point for binding this surface. It does more than add names: RegisterHub also
// installs the hub's script caller, so registering a second state gives the hub a caller for that
// state.
void RegisterPlatform(lua::Registry& reg) {
    RegisterRecords(reg);
    RegisterHub(reg);
    RegisterDevice(reg);
}
