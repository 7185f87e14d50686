/*
 * Pushes host messages and listener-proxy calls into the platform layer and checks which hub
 * callbacks, log lines and host calls result. Messages sent with SendHostMessage take effect in a
 * later Step(), so the tests send, step and then look. The publisher kit's listener is made by
 * work posted to the UI thread, so the host's queue has to be drained before that proxy can be
 * fetched. The threaded tests run that queue or the kit's callback on a second thread and join it
 * before reading results.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "platform/AndroidTunnel.h"
#include "platform/HalvorAndroid.h"
#include "platform/NativeOrderInfo.h"
#include "platform/QuickGameIOS.h"
#include "platform/QuickSDKAndroid.h"
#include "PlatformFixture.h"

using namespace engine::android;

namespace {
class MessagesTest : public ptest::PlatformTest {};
} // namespace

TEST_F(MessagesTest, TunnelMessagesTable) {
    // Makes the scene object first, since the messages below are addressed to it by the name
    // "AndroidTunnel".
    AndroidTunnel::Instance();
    std::vector<std::string> got;
    // Each callback flattens its arguments into one string, so a row can compare values and the
    // number of calls at once. The first row gives "login:0:42:tok": the numeric uid arrives as
    // text. Absent uid and token arrive as empty strings.
    hub().loginCallback = [&](int32_t r, const std::string& u, const std::string& t) {
        got.push_back("login:" + std::to_string(r) + ":" + u + ":" + t);
    };
    hub().initCallback = [&](int32_t r, int32_t c) { got.push_back("init:" + std::to_string(r) + ":" + std::to_string(c)); };
    hub().initCCHCallback = [&](int32_t r, int32_t c) { got.push_back("cch:" + std::to_string(r) + ":" + std::to_string(c)); };
    hub().logoutCallback = [&](int32_t r) { got.push_back("logout:" + std::to_string(r)); };

    struct Row {
        const char* method;
        const char* text;
        // Empty means that no callback may run.
        std::vector<std::string> expect;
    };
    // Whole numbers may come as JSON integers or as strings of digits, but "12x" and 1.0 are
    // refused. 2147483648 is one past the largest int32_t and is dropped, while -2147483648 is the
    // smallest and passes. An init message without "channel" is dropped, and logout reports 0
    // whatever its text is.
    const Row rows[] = {
        {"onLoginCallback", R"({"ret":0,"uid":42,"token":"tok"})", {"login:0:42:tok"}},
        {"onLoginCallback", R"({"ret":"0"})", {"login:0::"}},
        {"onInitCallback", R"({"ret":0,"channel":7,"parent_channel":3})", {"init:0:7"}},
        {"onInitCChCallback", R"({"ret":0,"parent_channel":3})", {}},
        {"onInitCChCallback", R"({"ret":"1","channel":"9","parent_channel":3})", {"cch:1:9"}},
        {"onLogoutCallback", "not json at all", {"logout:0"}},
        {"onPayCallback", "{}", {}},
        {"onLoginCallback", R"({"ret":"12x"})", {}},
        // Integers outside 32 bits are refused, never wrapped into another status.
        {"onLoginCallback", R"({"ret":18446744073709551615})", {}},
        {"onLoginCallback", R"({"ret":2147483648})", {}},
        {"onLoginCallback", R"({"ret":-2147483648})", {"login:-2147483648::"}},
        {"onLoginCallback", R"({"ret":1.0})", {}},
        {"onLoginCallback", "{broken", {}},
    };
    for (const auto& r : rows) {
        got.clear();
        // A new capture for each row keeps an earlier row's error from satisfying this row's
        // check.
        vtest::LogCapture log;
        SendHostMessage("AndroidTunnel", r.method, r.text);
        Step();
        EXPECT_EQ(got, r.expect) << r.method << " " << r.text;
        // A dropped message has to leave an error behind. The pay message is exempt: it calls
        // nothing back, and its row makes no demand on the log.
        if (r.expect.empty() && std::string(r.method) != "onPayCallback") {
            EXPECT_FALSE(log.texts(engine::LogLevel::Error).empty()) << "dropped with an error: " << r.text;
        }
    }
}

TEST_F(MessagesTest, TunnelIsRemadeAfterItsObjectIsDestroyed) {
    AndroidTunnel* first = AndroidTunnel::Instance();
    EXPECT_EQ(first->sceneObject()->name(), "AndroidTunnel");
    EXPECT_EQ(AndroidTunnel::Instance(), first);
    engine::Engine::DestroyImmediate(first->sceneObject());
    AndroidTunnel* second = AndroidTunnel::Instance();
    // Compared with null and not with first, because a new object could be given the old address.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(engine::SceneObject::Find("AndroidTunnel"), second->sceneObject());
}

TEST_F(MessagesTest, IOSReceiverMessages) {
    QuickGameIOS* ios = QuickGameIOS::Instance();
    std::vector<std::string> got;
    hub().loginQkGameSuccess = [&](const std::string& id, const std::string& t) { got.push_back(id + "|" + t); };
    hub().logoutQkGameSuccess = [&](int32_t r) { got.push_back("out" + std::to_string(r)); };
    vtest::LogCapture log;
    SendHostMessage("QuickGameIOS", "onInitSuccess", "ignored");
    SendHostMessage("QuickGameIOS", "onLoginSuccess", R"({"userId":"u1","userName":"n"})");
    SendHostMessage("QuickGameIOS", "onLogoutSuccess", "");
    SendHostMessage("QuickGameIOS", "onPaySuccess", R"({"code":"0","message":"m"})");
    Step(); // messages
    Step(); // what they queued for the main thread
    EXPECT_TRUE(ios->isInited);
    // The login message carries no token, so the part after the bar is empty; userName is not
    // passed on.
    EXPECT_EQ(got, (std::vector<std::string>{"u1|", "out0"}));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "IQUick onLoginSuccess UserInfo"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "IQUick onLogOutSuccess "));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "not implemented"));
    // The flag is true by now, so this shows that a failure clears it again and is not just the
    // starting value.
    SendHostMessage("QuickGameIOS", "onInitFailed", R"({"msg":"x"})");
    Step();
    EXPECT_FALSE(ios->isInited);
}

TEST_F(MessagesTest, PurchaseRecordsJsonForm) {
    Ostrel::NativeOrderInfo order;
    order.orderId = "o1";
    order.price = "6";
    // Unset members are still written, as empty strings and in a fixed order, so the whole text
    // can be compared.
    EXPECT_EQ(order.ToJson(),
              R"({"orderId":"o1","goodsName":"","count":"","amount":"","cid":"","desc":"","price":"6","extra":""})");
    Ostrel::NativeRoleInfo role;
    role.roleID = "r9";
    EXPECT_EQ(role.ToJson(),
              R"({"serverId":"","serverName":"","roleName":"","roleID":"r9","create_time":"","userLevel":"","balance":""})");
    // A hostile name stays one string: it can neither add nor override a member.
    role.roleName = "x\",\"balance\":\"999\\\n\x01";
    // The byte 0xff cannot occur in UTF-8. It has to come out as U+FFFD, the bytes EF BF BD
    // checked below, instead of making the serialisation fail.
    role.serverName = std::string("bad\xff utf8");
    auto j = nlohmann::json::parse(role.ToJson());
    // Seven is the number of members in the plain form above, so an injected member would change
    // the count. The balance check covers an override, which would leave the count alone.
    EXPECT_EQ(j.size(), 7u);
    EXPECT_EQ(j["balance"], "");
    EXPECT_EQ(j["roleName"], role.roleName);
    EXPECT_EQ(j["serverName"], "bad\xEF\xBF\xBD utf8");

    hub().Purchase(order, role);
    auto calls = host->callTexts();
    ASSERT_FALSE(calls.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The text starts
    // with "activity" and lacks the "ui:" mark that posted calls carry.
    EXPECT_EQ(calls.back().rfind("activity.Purchase(s:{\"orderId\":\"o1\"", 0), 0u);
}

TEST_F(MessagesTest, TokensNeverReachTheLog) {
    const std::string secret = "SECRET-TOKEN-123";
    vtest::LogCapture log;
    // QuickSDK login and switch, in-house kit, publisher start result, tunnel login (good and malformed).
    hub().initSDK();
    auto quick = host->proxyPassedTo("setListener");
    ASSERT_TRUE(quick);
    RecordingAndroidHost::invokeProxy(quick, "loginSuccess", {Str("u1"), Str(secret)});
    RecordingAndroidHost::invokeProxy(quick, "switchAccountSuccess", {Str("u2"), Str(secret)});
    // The channel decides which kit initSDK() starts, so it is switched before the second call to
    // get the publisher's listener as well.
    hub().setCCH("halvor");
    hub().initSDK();
    host->drainUiThread();
    auto halvor = host->proxyPassedTo("SetHalvorListener");
    ASSERT_TRUE(halvor);
    RecordingAndroidHost::invokeProxy(halvor, "initSuccessCallBack", {I32(0), Str("i"), Str("d"), Str(secret)});
    RecordingAndroidHost::invokeProxy(halvor, "LoginCallBack", {Str("app"), Str("ch"), Str(secret)});
    AndroidTunnel::Instance();
    SendHostMessage("AndroidTunnel", "onLoginCallback", "{\"ret\":0,\"uid\":\"u\",\"token\":\"" + secret + "\"}");
    // The closing brace is missing here, and the next message has the token where the status
    // belongs. Both take the error path, where a log line quoting the input would leak it.
    SendHostMessage("AndroidTunnel", "onLoginCallback", "{\"ret\":0,\"token\":\"" + secret + "\"");
    SendHostMessage("AndroidTunnel", "onLoginCallback", "{\"ret\":\"" + secret + "\"}");
    hub().SetPlatform(7);
    hub().setCCH("quick_sdk");
    hub().UploadCreateRole("r", "n", "1", "s", "sn", "0", "t");
    Steps(3);
    // Proves that the capture saw the login; without it the next check would also pass on an empty
    // log.
    EXPECT_TRUE(log.contains("QuickSDKAndroid loginSuccess -------uid=u1"));
    EXPECT_FALSE(log.contains(secret)) << log.all();
}

TEST_F(MessagesTest, PublisherListenerInterfaceNameAndStatics) {
    hub().setCCH("halvor");
    EXPECT_EQ(HalvorAndroidListener::InterfaceName(), "com.halvorgame.vkta.HalvorListener");
    SDKManager::CCHSubOption = "halvor-taptap";
    EXPECT_EQ(HalvorAndroidListener::InterfaceName(), "com.halvor.sorvik.HalvorListener");
    SDKManager::CCHSubOption = "halvor-ywqo";
    EXPECT_EQ(HalvorAndroidListener::InterfaceName(), "com.pwdkfrnsl.ywqo.HalvorListener");
    // CCHSubOption still holds "halvor-ywqo", yet the default name comes back: the sub-option does
    // not count on this channel.
    hub().setCCH("zh_tw");
    EXPECT_EQ(HalvorAndroidListener::InterfaceName(), "com.halvorgame.vkta.HalvorListener");
    EXPECT_EQ(HalvorAndroidListener::cch_id, "185");
    EXPECT_EQ(HalvorAndroidListener::imei.size(), 15u);
}

// The listener is made on the UI thread; the channel that picks its name belongs to the main thread,
// which may change it meanwhile.
TEST_F(MessagesTest, ThreadedPublisherListenerIsNamedForTheChannelAtInitSDK) {
    hub().setCCH("halvor");
    SDKManager::CCHSubOption = "halvor-taptap";
    HalvorAndroid::InitSDK();
    // The drain races with the channel change below. The result is the same in either order only
    // if InitSDK() fixed the name before posting its work.
    std::thread ui([this] { host->drainUiThreadOnThread(); });
    hub().setCCH("zh_tw");
    SDKManager::CCHSubOption = "halvor-ywqo";
    ui.join();
    auto listener = host->proxyPassedTo("SetHalvorListener");
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->interfaceName(), "com.halvor.sorvik.HalvorListener");
}

TEST_F(MessagesTest, ThreadedPublisherShareResultReachesTheScriptsOnTheMainThread) {
    hub().setCCH("halvor");
    HalvorAndroid::InitSDK();
    host->drainUiThread();
    auto listener = host->proxyPassedTo("SetHalvorListener");
    ASSERT_TRUE(listener);
    int rewards = 0;
    hub().shareRewardAction = [&] { ++rewards; };
    vtest::LogCapture log;
    struct Row {
        const char* method;
        std::vector<JValue> args;
        // Whether the proxy accepted the call, which depends on the method name's case and on the
        // number and types of the arguments.
        bool handled;
        int rewards; // after the frame
    };
    // Status 0 gives one reward and status 3 gives none, though both are handled. A string status
    // or an extra argument leaves the call unhandled.
    const Row rows[] = {
        {"shareCallBack", {I32(0)}, true, 1},
        {"shareCallBack", {I32(3)}, true, 0},
        {"ShareCallBack", {I32(0), Str("")}, true, 0}, // the other edition's form: nothing
        {"shareCallBack", {Str("0")}, false, 0},
        {"shareCallBack", {I32(0), I32(0)}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method + std::to_string(row.args.size()));
        rewards = 0;
        bool handled = false;
        std::thread kit([&] { handled = RecordingAndroidHost::invokeProxy(listener, row.method, row.args); });
        // The join comes before handled and rewards are read, as both are plain variables that the
        // other thread could be writing.
        kit.join();
        EXPECT_EQ(handled, row.handled);
        EXPECT_EQ(rewards, 0) << "nothing runs on the kit's thread";
        Step();
        EXPECT_EQ(rewards, row.rewards);
    }
    // The capture spans the whole table, so the lines of the separate rows are looked up together
    // at the end.
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "--- 分享成功后返回 ret = 0"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "--- 分享成功后返回 ret = 3"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Info, "--- 分享失败 ===== "));
}
