/*
 * Drives the hub directly from C++ and compares the host calls it makes, and the callbacks it
 * fires, with what the selected channel calls for. A test sets the channel with setCCH, runs an
 * operation and reads the recorded calls through Calls(), which also runs the posted ones and
 * empties the record. Results travel the other way through listener proxies taken from the host: a
 * test invokes them as a channel kit would, and the hub sees them once Step() has run a frame.
 * Listeners therefore have to be registered, and posted registrations drained, before a proxy can
 * be fetched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/core/Application.h"
#include "platform/ChannelBridges.h"
#include "platform/NativeOrderInfo.h"
#include "PlatformFixture.h"

using namespace engine::android;

namespace {
class HubTest : public ptest::PlatformTest {};

// One row of the routing table: the channel, a label for failure messages, the operation and the
// host calls expected in order. An empty list means that nothing may reach the host on that
// channel.
struct Route {
    const char* cch;
    const char* what;
    // Takes the hub as a parameter because the loop resets the hub for each row, so a reference
    // captured while the table was built could be stale.
    std::function<void(SDKManager&)> op;
    // Texts in the recorder's form: "ui:" marks a call posted to the UI thread and its absence a
    // direct one, "s:" a string, "i:" an integer, and a two-byte array appears as bytes[2].
    std::vector<std::string> calls;
};

// The target name recorded for calls on the bridge class, where other rows expect "activity".
const std::string kBridge = "com.mirb.vkta.SDKBridge";
} // namespace

TEST_F(HubTest, ChannelRoutingTable) {
    // The same operation may differ by channel in target, thread and arguments. BuyGoods gets
    // eleven arguments: "halvor" passes on the first nine, "halvor-cbt" all eleven. Login goes to
    // the bridge class on quick_sdk but to the activity on pelvan. Where initSDK expects several
    // calls, their order counts too.
    const std::vector<Route> routes = {
        {"quick_sdk", "Login", [](SDKManager& h) { h.Login(); }, {kBridge + ".Login()"}},
        {"pelvan", "Login", [](SDKManager& h) { h.Login(); }, {"activity.Login()"}},
        {"quick_sdk", "SwitchUser", [](SDKManager& h) { h.SwitchUser(); }, {"activity.Logout()"}},
        {"halvor", "LoginHalvor", [](SDKManager& h) { h.LoginHalvor(); }, {"ui:activity.LoginHalvor()"}},
        {"halvor-cbt", "LoginHalvor", [](SDKManager& h) { h.LoginHalvor(); }, {"ui:activity.LoginHalvor()"}},
        {"zh_tw", "LoginHalvor", [](SDKManager& h) { h.LoginHalvor(); }, {}},
        {"zh_tw", "Share", [](SDKManager& h) { h.Share("t", "d", {1, 2}, 3, 4); }, {}},
        {"halvor-ob", "Share", [](SDKManager& h) { h.Share("t", "d", {1, 2}, 3, 4); },
         {"ui:activity.Share(s:t,s:d,bytes[2],i:3,i:4)"}},
        {"halvor-ob", "EventTracking", [](SDKManager& h) { h.EventTracking("e"); }, {"ui:activity.EventTracking(s:e)"}},
        {"halvor", "EventTracking", [](SDKManager& h) { h.EventTracking("e"); }, {}},
        {"halvor", "BuyGoods",
         [](SDKManager& h) { EXPECT_EQ(h.BuyGoods("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"), ""); },
         {"ui:activity.BuyGoods(s:1,s:2,s:3,s:4,s:5,s:6,s:7,s:8,s:9)"}},
        {"halvor-cbt", "BuyGoods",
         [](SDKManager& h) { h.BuyGoods("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"); },
         {"ui:activity.BuyGoods(s:1,s:2,s:3,s:4,s:5,s:6,s:7,s:8,s:9,s:10,s:11)"}},
        {"original", "doWepayBuyGoods", [](SDKManager& h) { h.doWepayBuyGoods("a", "b", "c", "d", "e", "f", "g"); },
         {"ui:activity.BuyGoods(s:a,s:b,s:c,s:d,s:e,s:f,s:g)"}},
        {"kuaishou", "doWepayBuyGoods", [](SDKManager& h) { h.doWepayBuyGoods("a", "b", "c", "d", "e", "f", "g"); }, {}},
        {"quick_sdk", "LoginKuaiShou", [](SDKManager& h) { h.LoginKuaiShou(); }, {"ui:activity.login()"}},
        {"kuaishou", "GenPaySrc",
         [](SDKManager& h) { h.GenPaySrc("1", "2", "3", "4", "5", "6", "7", "8", 600, "10", "11", "12"); },
         {"ui:activity.GenPaySrc(s:1,s:2,s:3,s:4,s:5,s:6,s:7,s:8,i:600,s:10,s:11,s:12)"}},
        {"original", "KSBuy", [](SDKManager& h) { h.KSBuy("1", "2", "3", "4", "5", "6", "7", "8", 9, "a", "b", "c", "d"); },
         {}},
        {"ja_jp", "LoginWeChat", [](SDKManager& h) { h.LoginWeChat(); }, {"activity.LoginByWechat()"}},
        {"ja_jp", "LoginQQ", [](SDKManager& h) { h.LoginQQ(); }, {"activity.LoginByQQ()"}},
        {"ja_jp", "LoginQkGame", [](SDKManager& h) { h.LoginQkGame(); }, {"ui:activity.QGLogin()"}},
        {"ja_jp", "Purchase_quickSDK",
         [](SDKManager& h) { h.Purchase_quickSDK("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", 12, "13"); },
         {kBridge + ".Pay(s:1,s:2,s:3,s:4,s:5,s:6,s:7,s:8,s:9,s:10,s:11,i:12,s:13)"}},
        {"ja_jp", "InitCCHID", [](SDKManager& h) { h.InitCCHID(); }, {"activity.initCCHID()"}},
        {"halvor", "initSDK", [](SDKManager& h) { h.initSDK(); }, {"ui:activity.SetHalvorListener(proxy:com.halvorgame.vkta.HalvorListener)"}},
        {"original", "initSDK", [](SDKManager& h) { h.initSDK(); },
         {"activity.SetListener(proxy:com.tamrix.sorvik.WeChatListener)",
          "ui:activity.SetQGListener(proxy:com.tamrix.sorvik.QGListener)", "ui:activity.QGInit()"}},
        {"kuaishou", "initSDK", [](SDKManager& h) { h.initSDK(); },
         {"ui:activity.SetListener(proxy:com.tamrix.sorvik.kuaishou.KuaiShouListener)"}},
        {"halvor-ob", "initSDK", [](SDKManager& h) { h.initSDK(); }, {}},
        {"quick_sdk", "initSDK", [](SDKManager& h) { h.initSDK(); },
         {kBridge + ".Init(obj:activity)", kBridge + ".setListener(proxy:com.mirb.vkta.SDKListener)"}},
        {"zh_tw", "ExitGame", [](SDKManager& h) { h.ExitGame(); }, {"ui:activity.ExitGame()"}},
    };
    for (const auto& r : routes) {
        // Starts each row from a fresh hub, so state left by an earlier initSDK or login cannot
        // influence the next route.
        SDKManager::ResetForTests();
        hub().setCCH(r.cch);
        // Empties the record after the channel is set, so that the comparison covers the operation
        // alone.
        Calls();
        r.op(hub());
        // Calls() drains the UI queue before reading, so posted calls are included. Comparing
        // whole vectors makes an extra, missing or reordered call fail.
        EXPECT_EQ(Calls(), r.calls) << r.cch << " " << r.what;
    }
}

TEST_F(HubTest, ExitGameByChannel) {
    std::vector<std::string> called;
    // Stands in for the script state: it records the function name the hub asks for, so no Lua is
    // needed here.
    SDKManager::SetScriptCaller([&](const std::string& name) { called.push_back(name); });
    hub().ExitGame(); // built-in channel: the script decides
    EXPECT_EQ(called, std::vector<std::string>{"Game.ExitGame"});
    // Checked before the channel changes, so the quit request seen at the end can only come from
    // the second ExitGame.
    EXPECT_FALSE(engine::Application::quitRequested());
    hub().setCCH("halvor-ob");
    hub().ExitGame();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(HubTest, RoleReportGatesAndRoutes) {
    vtest::LogCapture log;
    hub().setCCH("quick_sdk");
    // The platform type is the first gate. With 8 the report stops before its log line, so neither
    // a host call nor a log entry appears.
    hub().SetPlatform(8);
    hub().UploadCreateRole("r", "n", "3", "s", "sn", "100", "t");
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(log.contains("UploadCreateRole"));

    hub().SetPlatform(9);
    hub().UploadCreateRole("r", "n", "3", "s", "sn", "100", "t");
    // The host takes the values in another order than the hub: (r, n, 3, s, sn, 100, t) goes out
    // as (100, r, 3, n, s, sn, t), with the balance first and the level before the name.
    EXPECT_EQ(Calls(), std::vector<std::string>{kBridge + ".callCreateRole(s:100,s:r,s:3,s:n,s:s,s:sn,s:t)"});
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning,
                               "UploadCreateRole roleID:r, roleName:n, roleLevel:3, serverID:s, serverName:sn, balance:100"));
    hub().UploadModifyName("r", "n", "3", "s", "sn", "100", "old", "t");
    EXPECT_TRUE(Calls().empty()) << "a rename goes out only with 7";

    hub().SetPlatform(7);
    // These three channels share one posted call for a rename. It carries the role, its new name,
    // the server and the level; the balance, the old name and the time are left out.
    for (const char* cch : {"pelvan", "kuaishou", "halvor"}) {
        hub().setCCH(cch);
        hub().UploadModifyName("r", "n", "3", "s", "sn", "100", "old", "t");
        EXPECT_EQ(Calls(), std::vector<std::string>{"ui:activity.QGUpdateRoleInfo(s:r,s:n,s:s,s:sn,s:3)"}) << cch;
    }
    hub().setCCH("pelvan");
    hub().UploadLevelup("r", "n", "3", "s", "sn", "100", "t", "lt");
    // On this channel a level-up is a direct call, not a posted one, and the last argument, "lt",
    // is not sent.
    EXPECT_EQ(Calls(), std::vector<std::string>{"activity.UpdateRoleInfo(s:r,s:n,s:3,s:s,s:sn,s:100,s:t)"});
    hub().setCCH("ja_jp");
    // The same log text was already written by the quick_sdk report above, so the capture has to
    // be emptied for the check below to mean anything.
    log.clear();
    hub().UploadCreateRole("r", "n", "3", "s", "sn", "100", "t");
    EXPECT_TRUE(Calls().empty());
    // The log line comes from the platform gate, not from the route: with 7 it is written even
    // though this channel has no host call for the report.
    EXPECT_TRUE(log.contains("UploadCreateRole roleID:r"));
}

TEST_F(HubTest, ClearKeepsTheUnmarkedCallbacks) {
    int fired = 0;
    hub().loginCallback = [&](int32_t, const std::string&, const std::string&) { ++fired; };
    hub().initHalvorSuccess = [&](int32_t, const std::string&, const std::string&, const std::string&) { ++fired; };
    hub().loginSuccess = [&](const std::string&) { ++fired; };
    hub().switchAccount = [&] { ++fired; };
    hub().clear();
    // A std::function tests true while it holds a target, so these four checks show which fields
    // clear() emptied without firing them.
    EXPECT_TRUE(hub().loginCallback);
    EXPECT_TRUE(hub().initHalvorSuccess);
    EXPECT_FALSE(hub().loginSuccess);
    EXPECT_FALSE(hub().switchAccount);

    // Starts at -1 so that the 0 the forwarder supplies as result code can be told from a callback
    // that never ran.
    int got = -1;
    std::string uid, token;
    hub().switchQuickSDKSuccess = [&](int32_t r, const std::string& u, const std::string& t) {
        got = r;
        uid = u;
        token = t;
    };
    hub().SwitchQuickSDKSuccess("u7", "tok");
    EXPECT_EQ(got, 0);
    EXPECT_EQ(uid, "u7");
    vtest::LogCapture log;
    // No callback is set for either result. The forwarders have to test for that and log a
    // warning, because calling an empty std::function throws.
    hub().LogoutHalvorSuccess(0);
    hub().LoginKuaiShouSuccess(0, "a", "b");
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "logout fun is null"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "LoginKuaiShou invoke is null"));
}

TEST_F(HubTest, StartGameAndPublisherStartResult) {
    engine::SceneObject* preloading = engine::SceneObject::Create("Preloading");
    // Starts inactive, so that finding it active afterwards is the work of StartGame().
    preloading->SetActive(false);
    int started = 0;
    hub().onStartGame = [&] { ++started; };
    hub().SetPreloading(preloading);
    hub().StartGame();
    EXPECT_TRUE(preloading->activeSelf());
    EXPECT_EQ(started, 1);

    hub().setCCH("halvor");
    std::string tokenSeen;
    hub().initHalvorSuccess = [&](int32_t, const std::string&, const std::string&, const std::string& t) {
        tokenSeen = t;
    };
    // A non-zero code leaves the flag false; only the later call with 0 sets it.
    hub().InitHalvorSuccess(3, "imei", "dev", "xg");
    EXPECT_FALSE(hub().halVorInitOk);
    hub().InitHalvorSuccess(0, "imei", "dev", "xg");
    EXPECT_TRUE(hub().halVorInitOk);
    // One start came from StartGame() and two from the pair of publisher results, 1 + 2 = 3, so
    // the failed result does not hold the game back.
    EXPECT_EQ(started, 3);
    EXPECT_EQ(tokenSeen, "xg");

    int rewards = 0;
    hub().shareRewardAction = [&] { ++rewards; };
    hub().shareCallBack(1);
    hub().shareCallBack(0);
    // Two share results came in but only one reward was given, so the code decides whether the
    // reward fires.
    EXPECT_EQ(rewards, 1);
}

TEST_F(HubTest, ThreadedKitResultsReachScriptsOnlyAfterTheDispatcher) {
    hub().setCCH("original");
    hub().initSDK();
    // SetQGListener is posted to the UI thread, so its proxy cannot be fetched until the queue has
    // run.
    host->drainUiThread();
    auto qg = host->proxyPassedTo("SetQGListener");
    auto wechat = host->proxyPassedTo("SetListener");
    ASSERT_TRUE(qg && wechat);
    std::vector<std::string> events;
    hub().loginQkGameSuccess = [&](const std::string& id, const std::string& t) { events.push_back("qg:" + id + ":" + t); };
    hub().logoutQkGameSuccess = [&](int32_t r) { events.push_back("qglogout:" + std::to_string(r)); };
    hub().loginWeChatSuccess = [&](int32_t r, const std::string& id, const std::string&) {
        events.push_back("wx:" + std::to_string(r) + ":" + id);
    };
    // Plays the part of a kit that reports on a thread of its own. The join below comes before
    // events is read, so the two threads never touch it at the same time.
    std::thread kit([&] {
        RecordingAndroidHost::invokeProxy(qg, "LoginSuccess", {I32(5), Str("open"), Str("tok")});
        RecordingAndroidHost::invokeProxy(qg, "LogoutSuccess", {});
        RecordingAndroidHost::invokeProxy(wechat, "LoginCallBack", {I32(0), Str("w1"), Str("t")});
    });
    kit.join();
    // Nothing has run yet, although the kit thread is finished: the results are waiting for the
    // main thread.
    EXPECT_TRUE(events.empty());
    Step();
    // The order of the calls is kept. The integer 5 of LoginSuccess is not passed on, and
    // LogoutSuccess, which has no arguments, arrives as code 0.
    EXPECT_EQ(events, (std::vector<std::string>{"qg:open:tok", "qglogout:0", "wx:0:w1"}));
}

TEST_F(HubTest, QQResultsQueueInOrderAndNeedInitSDK) {
    // Registers the QQ listener without the hub's own initSDK, so a result can arrive while the
    // hub has no queue yet.
    QQAndroid::InitSDK();
    auto qq = host->proxyPassedTo("SetQQListener");
    ASSERT_TRUE(qq);
    RecordingAndroidHost::invokeProxy(qq, "LoginCallBack", {I32(0), Str("early"), Str("t0")});
    vtest::LogCapture log;
    Step();
    EXPECT_FALSE(hub().qqResponseQueue);
    EXPECT_FALSE(log.containsAt(engine::LogLevel::Error, "Loom")) << "dropped by a check, not by a failing action";

    hub().setCCH("ja_jp");
    hub().initSDK();
    RecordingAndroidHost::invokeProxy(qq, "LoginCallBack", {I32(0), Str("a"), Str("t1")});
    RecordingAndroidHost::invokeProxy(qq, "LoginCallBack", {I32(1), Str("b"), Str("t2")});
    Step();
    ASSERT_TRUE(hub().qqResponseQueue);
    // Only "a" and "b" are queued. The early result was dropped and is not delivered later.
    ASSERT_EQ(hub().qqResponseQueue->size(), 2u);
    EXPECT_EQ(hub().qqResponseQueue->front().openid, "a");
    EXPECT_EQ(hub().qqResponseQueue->back().ret, 1);
    // A repeated initSDK leaves an empty queue, so results not yet read are lost.
    hub().initSDK();
    EXPECT_TRUE(hub().qqResponseQueue->empty());
}

TEST_F(HubTest, DirectHostErrorsReachTheCaller) {
    host->failOn("activity", "Login");
    hub().setCCH("pelvan");
    // On pelvan Login is a direct host call, so its failure comes straight out of the hub method.
    EXPECT_THROW(hub().Login(), HostCallError);
    // Init is the first of the two bridge calls in initSDK. When it throws, the listener must not
    // be registered, which the count at the end checks.
    host->failOn(kBridge, "Init");
    hub().setCCH("quick_sdk");
    EXPECT_THROW(hub().initSDK(), HostCallError);
    EXPECT_EQ(host->liveRefs(), 0) << "the activity and the bridge object are released on failure";
    auto calls = Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("setListener") != std::string::npos; }), 0);
}
