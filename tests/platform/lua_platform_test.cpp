// The channel hub as scripts see it: callbacks assigned from Lua and fired by host messages, the
// exit path through the script function Game.ExitGame, the channel accessors, the purchase records
// and the device information.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlatformFixture.h"
#include "engine/android/HostMessages.h"
#include "lua/EngineBindings.h"
#include "lua/LuaTestSupport.h"
#include "platform/AndroidTunnel.h"
#include "platform/lua_platform.h"

namespace {

class LuaPlatform : public ptest::PlatformTest {
protected:
    // The base set-up resets the hub before the script state fetches it, so the global sdk refers
    // to the hub that hub() returns in the same test.
    void SetUp() override {
        ptest::PlatformTest::SetUp();
        lua = std::make_unique<ltest::ScriptedState>();
        lua::RegisterAll((*lua)->registry(), {lua::RegisterEngine, RegisterPlatform});
        Run("sdk = Singleton_SDKManager.Instance");
    }
    void TearDown() override {
        // Closes the script state while the engine and host are still up. A test may already have
        // closed it, in which case reset on the empty pointer does nothing.
        lua.reset();
        ptest::PlatformTest::TearDown();
    }
    std::string Eval(const std::string& chunk) { return lua->Eval(chunk); }
    void Run(const std::string& chunk) { (*lua)->DoString(chunk); }

    // Constructed with the fixture object, before SetUp runs, so a check on it covers the whole
    // test. Members are destroyed in reverse order, so it also outlives lua.
    vtest::LogCapture log;
    std::unique_ptr<ltest::ScriptedState> lua;
};

TEST_F(LuaPlatform, TunnelLoginMessageReachesTheScriptCallbackAfterAFrame) {
    // Creates the receiver that the messages below address by name.
    AndroidTunnel::Instance();
    Run(R"(
        calls = {}
        function onLogin(ret, uid, token) calls[#calls + 1] = ret .. '|' .. uid .. '|' .. token end
        sdk.loginCallback = onLogin
    )");
    // The field reads back as the function assigned.
    EXPECT_EQ(Eval("return tostring(sdk.loginCallback == onLogin)"), "true");
    // Fetches the instance again instead of using the global sdk, so the callback must live in the
    // hub and not in one script-side wrapper.
    EXPECT_EQ(Eval("return tostring(Singleton_SDKManager.Instance.loginCallback == onLogin)"), "true");

    // The uid is a JSON number here, yet the callback gets it as text: 42 becomes "42" and the
    // joined result is "0|42|t0k".
    engine::android::SendHostMessage("AndroidTunnel", "onLoginCallback",
                                     R"({"ret":0,"uid":42,"token":"t0k"})");
    EXPECT_EQ(Eval("return #calls"), "0"); // delivered on the main thread, in the next frame
    Settle();
    EXPECT_EQ(Eval("return #calls"), "1");
    EXPECT_EQ(Eval("return calls[1]"), "0|42|t0k");
    EXPECT_FALSE(log.contains("t0k")); // the token never reaches the log

    // nil empties the field; the next message then does nothing beyond its log line.
    Run("sdk.loginCallback = nil");
    EXPECT_EQ(Eval("return tostring(sdk.loginCallback)"), "nil");
    engine::android::SendHostMessage("AndroidTunnel", "onLoginCallback",
                                     R"({"ret":1,"uid":"u","token":"x"})");
    // The frame must still run with the field empty. The count staying at 1 shows that the old
    // function was not kept anywhere.
    Settle();
    EXPECT_EQ(Eval("return #calls"), "1");
    // A value of another type is refused by the assignment itself, with an error raised into the
    // script, so pcall returns false and the message in e.
    EXPECT_NE(
        Eval("local ok, e = pcall(function() sdk.loginCallback = 5 end) return e").find("function or nil"),
        std::string::npos);
}

TEST_F(LuaPlatform, ForwardersInvokeScriptDelegates) {
    // Each row names a delegate field, the script call that should fire it and the arguments it
    // should get, joined by commas. SwitchQuickSDKSuccess('uid', 'tok') puts a 0 in front, giving
    // "0,uid,tok", while SwitchUserAccount drops its argument, giving an empty text. The last row
    // calls the delegate field itself, so it uses a dot: a colon would add sdk as a first
    // argument.
    const struct {
        const char* field;
        const char* fire;
        const char* want;
    } cases[] = {
        {"loginSuccess", "sdk:LoginSuccess('tok')", "tok"},
        {"switchQuickSDKSuccess", "sdk:SwitchQuickSDKSuccess('uid', 'tok')", "0,uid,tok"},
        {"initCallback", "sdk:InitCallback(1, 2)", "1,2"},
        {"onPaySuccessAction", "sdk:OnPaySuccess(true)", "true"},
        {"initHalvorSuccess", "sdk:InitHalvorSuccess(0, 'imei', 'dev', 'xg')", "0,imei,dev,xg"},
        {"switchAccount", "sdk:SwitchUserAccount('ignored')", ""},
        {"OnIAPPurchaseFailedCB", "sdk.OnIAPPurchaseFailedCB('a', 'b', 3)", "a,b,3"},
    };
    for (const auto& c : cases) {
        // Setting got to nil first keeps an earlier row's result from passing for this one. The
        // arguments go through tostring because table.concat raises an error on a boolean, which
        // the OnPaySuccess row passes.
        Run(std::string("got = nil sdk.") + c.field +
            " = function(...) local t = {...} for i = 1, #t do t[i] = tostring(t[i]) end got = "
            "table.concat(t, ',') end");
        Run(c.fire);
        EXPECT_EQ(Eval("return got"), c.want) << c.fire;
    }
    // clear empties the marked fields only.
    Run("sdk.loginCallback = function() end sdk:clear()");
    // loginSuccess was assigned by the first row above, so nil here is the work of clear.
    // initHalvorSuccess, also assigned by a row, has to survive.
    EXPECT_EQ(Eval("return tostring(sdk.loginSuccess)"), "nil");
    EXPECT_EQ(Eval("return type(sdk.loginCallback) .. type(sdk.initHalvorSuccess)"), "functionfunction");
    // A script error inside a delegate reaches the caller of the forwarder.
    Run("sdk.wepayCallback = function(code) error('pay failed ' .. code) end");
    // The method is passed to pcall as a plain value, so sdk has to be given explicitly as its
    // first argument.
    EXPECT_NE(Eval("local ok, e = pcall(sdk.WepayCallBack, sdk, 7) return e").find("pay failed 7"),
              std::string::npos);
    // A callback set from C++ reads as a callable function.
    int seen = -1;
    hub().logoutCallback = [&](int32_t ret) { seen = ret; };
    Run("sdk.logoutCallback(9)");
    EXPECT_EQ(seen, 9);
}

TEST_F(LuaPlatform, ExitGameCallsTheScriptFunctionInQuickSdk) {
    // A fresh hub starts on the quick_sdk channel, the one whose exit goes through the script.
    EXPECT_EQ(Eval("return sdk:getCCH()"), "quick_sdk");
    // Without Game.ExitGame the call is skipped.
    EXPECT_NO_THROW(Run("sdk:ExitGame()"));
    // Adds one for the call plus one for each argument received, so a single call without
    // arguments gives 1 and a call with one argument would give 2.
    Run("Game = {} exits = 0 function Game.ExitGame(...) exits = exits + 1 + select('#', ...) end");
    Run("sdk:ExitGame()");
    EXPECT_EQ(Eval("return exits"), "1");
    // Called from C++ (the back key of the start-up) it goes through the same state.
    hub().ExitGame();
    EXPECT_EQ(Eval("return exits"), "2");
    // Another channel takes another route: no script call.
    Run("sdk:setCCH('pelvan') sdk:ExitGame()");
    EXPECT_EQ(Eval("return exits"), "2");
    // A closed state is skipped as well.
    Run("sdk:setCCH('quick_sdk')");
    // With the channel back on quick_sdk the exit would again look for the script function, but
    // its state is now gone, and the call has to return without throwing.
    lua.reset();
    EXPECT_NO_THROW(hub().ExitGame());
}

TEST_F(LuaPlatform, ChannelAccessorsAndFields) {
    Run("sdk:setCCH('halvor-ob')");
    // The channel is a static member, so the value set through the script object is readable
    // without an instance.
    EXPECT_EQ(SDKManager::CCH, "halvor-ob");
    EXPECT_EQ(Eval("return sdk:getCCH()"), "halvor-ob");
    // The setter returns the key it was given, so setter and getter joined give the same text
    // twice.
    EXPECT_EQ(Eval("return sdk:setResKey('ja_jp') .. sdk:getResKey()"), "ja_jpja_jp");
    EXPECT_EQ(Eval("return sdk:getCCHSubOption()"), "");
    // The joined result is the single character 0, so two of the three calls return an empty text
    // here. None may return nil, because joining nil raises an error in Lua.
    EXPECT_EQ(Eval("return sdk:SwitchHalvorUser() .. sdk:GetUserInfo() .. sdk:isWechatInstalled()"), "0");
    // The fifth argument of initGameParam becomes the token read back below: "xg1", then 9, then
    // true give "xg19true".
    Run("sdk:initGameParam('c', 'a', 'i', 'd', 'xg1') sdk:SetPlatform(9) sdk:SetInitOKFlag(true)");
    EXPECT_EQ(Eval("return sdk:getXgToken() .. sdk.platformType .. tostring(sdk.halVorInitOk)"), "xg19true");
    Run("sdk.firebaseToken = 'fb' sdk.platformType = 7");
    EXPECT_EQ(hub().getFirebaseToken(), "fb");
    EXPECT_EQ(hub().platformType, 7);
    // A further instance is its own object; the singleton is one.
    EXPECT_EQ(Eval("local m = SDKManager() m.xgToken = 'other' return sdk.xgToken"), "xg1");
    EXPECT_EQ(Eval("return tostring(Singleton_SDKManager.Instance == sdk)"), "true");
    // Instance is read-only for scripts: assigning to it raises an error, so pcall returns false.
    EXPECT_EQ(Eval("return tostring(pcall(function() Singleton_SDKManager.Instance = 1 end))"), "false");
    // Preloading stays hidden.
    EXPECT_EQ(Eval("return tostring(sdk.Preloading)"), "nil");
}

TEST_F(LuaPlatform, QQResponseQueueAndPurchaseRecords) {
    // The queue does not exist until initSDK runs, and a script sees that as nil.
    EXPECT_EQ(Eval("return tostring(sdk.qqResponseQueue)"), "nil");
    Run("sdk:initSDK()");
    ASSERT_TRUE(hub().qqResponseQueue);
    hub().qqResponseQueue->push_back(QQResponse{0, "open1", "tok1"});
    hub().qqResponseQueue->push_back(QQResponse{2, "open2", "tok2"});
    EXPECT_EQ(Eval("return sdk.qqResponseQueue.Count"), "2");
    // Dequeue removes the first entry and Peek leaves the second in place, so the count goes from
    // 2 to 1.
    EXPECT_EQ(Eval("local q = sdk.qqResponseQueue local a = q:Dequeue() local b = q:Peek() "
                   "return a.ret .. a.openid .. a.token .. ' ' .. b.openid .. ' ' .. q.Count"),
              "0open1tok1 open2 1");
    // The entry added by the script shows up at the back of the C++ container, so both sides work
    // on one queue.
    Run("local r = QQResponse() r.ret = 5 r.openid = 'o' sdk.qqResponseQueue:Enqueue(r)");
    EXPECT_EQ(hub().qqResponseQueue->back().ret, 5);
    // Dequeue on an empty queue raises a script error instead of returning nil.
    EXPECT_EQ(Eval("local q = sdk.qqResponseQueue q:Clear() return tostring(pcall(q.Dequeue, q))"), "false");

    Run(R"(
        order = Ostrel.NativeOrderInfo()
        order.orderId, order.goodsName, order.count, order.amount = 'o1', 'gem', '2', '6'
        order.cid, order.desc, order.price, order.extra = 'c', 'd', '3', 'x'
        role = Ostrel.NativeRoleInfo()
        role.serverId, role.serverName, role.roleName, role.roleID = 's1', 'north', 'hero', 'r9'
        role.create_time, role.userLevel, role.balance = '100', '12', '0'
    )");
    // Neighbouring fields hold different values, so two swapped bindings would change the joined
    // text.
    EXPECT_EQ(Eval("return order.orderId .. order.goodsName .. order.count .. order.amount .. order.cid .. "
                   "order.desc .. order.price .. order.extra"),
              "o1gem26cd3x");
    EXPECT_EQ(Eval("return role.serverId .. role.serverName .. role.roleName .. role.roleID .. "
                   "role.create_time .. role.userLevel .. role.balance"),
              "s1northheror910012"
              "0");
    // Discards the calls recorded so far, among them those of initSDK, so that the search below
    // sees the purchase only.
    Calls();
    Run("sdk:Purchase(order, role)");
    bool found = false;
    for (const auto& c : Calls()) {
        if (c.find("Purchase") != std::string::npos) {
            found = true;
            EXPECT_NE(c.find(R"({"orderId":"o1","goodsName":"gem")"), std::string::npos) << c;
            EXPECT_NE(c.find(R"("roleID":"r9")"), std::string::npos) << c;
        }
    }
    // Without this check the loop would also pass when no purchase call was made.
    EXPECT_TRUE(found);
}

TEST_F(LuaPlatform, DeviceInformation) {
    // Only the types are checked, since the values depend on the machine running the test.
    EXPECT_EQ(Eval("return type(DeviceInfoMgr.deviceUniqueIdentifier) .. type(DeviceInfoMgr.deviceModel) .. "
                   "type(DeviceInfoMgr.operatingSystem)"),
              "stringstringstring");
    EXPECT_NE(Eval("return DeviceInfoMgr.resolution").find('x'), std::string::npos);
    // The fields are read-only for scripts, so the assignment raises an error.
    EXPECT_EQ(Eval("return tostring(pcall(function() DeviceInfoMgr.deviceModel = 'x' end))"), "false");
    EXPECT_EQ(Eval("return type(DeviceInfoMgr())"), "userdata");
}

} // namespace
