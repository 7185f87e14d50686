#include <gtest/gtest.h>

#include <thread>

#include "engine/android/AndroidHost.h"
#include "engine/android/HostMessages.h"
#include "engine/android/HostProxy.h"
#include "engine/android/NullAndroidHost.h"
#include "engine/android/RecordingAndroidHost.h"
#include "engine/device/SystemInfo.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace engine::android;

namespace {

// A listener that handles a call only if both the method name and the argument type fit. It notes
// the last handled call in got and returns false for the rest.
class EchoProxy final : public HostProxy {
public:
    EchoProxy() : HostProxy("com.example.Listener") {}
    bool invoke(const std::string& method, const std::vector<JValue>& args) override {
        std::string s;
        int32_t i = 0;
        // ArgString has to succeed as well as the name, so a number in place of the text leaves
        // the call unhandled and got unchanged.
        if (method == "loginSuccess" && ArgString(args, 0, s)) {
            got = "loginSuccess:" + s;
            return true;
        }
        if (method == "LogoutSuccessCallBack" && ArgInt(args, 0, i)) {
            got = "logout:" + std::to_string(i);
            return true;
        }
        if (method == "boom") {
            // Lets a test see what happens to an exception that leaves a listener.
            throw std::runtime_error("listener failed");
        }
        return false;
    }
    std::string got;
};

// A scene component that takes host messages. It keeps the argument of each accepted message in
// arrival order, reports other names as unhandled, and throws on request.
class Receiver final : public Behaviour, public HostMessageReceiver {
public:
    bool OnHostMessage(const std::string& method, const std::string& argument) override {
        if (method == "Throw") {
            throw std::runtime_error("receiver failed");
        }
        if (method != "onLoginCallback") {
            return false;
        }
        received.push_back(argument);
        return true;
    }
    std::vector<std::string> received;
};

// Installs a recording host for each test and keeps a typed pointer to it, so tests can script
// answers and read the calls back.
class AndroidHostTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        host = std::make_shared<RecordingAndroidHost>();
        SetHost(host);
    }
    void TearDown() override {
        // Uninstalling the host keeps recorded calls and scripted failures from leaking into the
        // next test.
        SetHost(nullptr);
        vtest::EngineTest::TearDown();
    }
    std::shared_ptr<RecordingAndroidHost> host;
};

} // namespace

TEST_F(AndroidHostTest, RecordsDirectAndPostedCallsWithTheirThread) {
    JObject activity = Host().hostActivity();
    CallVoid(activity, "Login");
    // The task runs later, inside drainUiThread, so it captures the activity by value.
    Host().runOnUiThread(activity, [activity] { CallVoid(activity, "Pay", {Str("order"), I32(600)}); });
    EXPECT_EQ(host->pendingUiTasks(), 1u);
    // Draining runs the queued tasks and returns how many there were.
    EXPECT_EQ(host->drainUiThread(), 1);

    auto texts = host->callTexts();
    // Posting is recorded as a call of its own, so two calls to the activity give three entries.
    // Arguments carry a type mark, s for strings and i for integers, and calls made while draining
    // start with "ui:".
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "activity.Login()");
    EXPECT_EQ(texts[1], "activity.runOnUiThread()");
    EXPECT_EQ(texts[2], "ui:activity.Pay(s:order,i:600)");
    auto calls = host->calls();
    EXPECT_EQ(calls[1].thread, "main");
    EXPECT_EQ(calls.back().thread, "ui");
}

TEST_F(AndroidHostTest, DirectFailureRaisesAndPostedFailureIsOnlyLogged) {
    host->failOn("activity", "Missing");
    JObject activity = Host().hostActivity();
    EXPECT_THROW(CallVoid(activity, "Missing"), HostCallError);

    vtest::LogCapture log;
    // The same failing call is now made from a posted task. Nobody is waiting for its result, so
    // draining must swallow the exception and log it.
    Host().runOnUiThread(activity, [activity] { CallVoid(activity, "Missing"); });
    EXPECT_NO_THROW(host->drainUiThread());
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Missing"));
}

TEST_F(AndroidHostTest, ScriptedReturnsStaticsAndScopedRelease) {
    host->setReturn("activity", "getChannelType", I32(3));
    // The answer is filed under the class name, yet it is found when the method is called on the
    // object that "Instance" returned.
    host->setReturn("com.ostrel.sdk.KWSDK", "GetUserInfo", Str("u1"));
    host->setStaticField("android.os.Build", "MODEL", "Pixel 7");
    {
        // Both wrappers hold one host reference each, which makes two live references here and
        // none once the block ends.
        ScopedObject activity(Host().hostActivity());
        EXPECT_EQ(CallInt(activity.get(), "getChannelType"), 3);
        ScopedObject kit(Host().callStaticObject("com.ostrel.sdk.KWSDK", "Instance", {}));
        EXPECT_EQ(CallString(kit.get(), "GetUserInfo"), "u1");
        EXPECT_EQ(host->liveRefs(), 2);
    }
    EXPECT_EQ(host->liveRefs(), 0);
    EXPECT_EQ(Host().getStaticString("android.os.Build", "MODEL"), "Pixel 7");

    host->missingClass("com.absent.Kit");
    try {
        ScopedObject activity(Host().hostActivity());
        // The second wrapper is never built because this call throws. Unwinding still destroys the
        // first one, which releases the activity.
        ScopedObject kit(Host().callStaticObject("com.absent.Kit", "Instance", {}));
        FAIL() << "expected a host error";
    } catch (const HostCallError&) {
    }
    EXPECT_EQ(host->liveRefs(), 0) << "references are released on failure too";
}

TEST_F(AndroidHostTest, ProxiesAreKeptAndInvokedByExactName) {
    auto proxy = std::make_shared<EchoProxy>();
    CallVoid(Host().hostActivity(), "setListener", {JValue(std::shared_ptr<HostProxy>(proxy))});
    auto passed = host->proxyPassedTo("setListener");
    // The host keeps the very object that was passed, not a copy, so later calls reach this proxy.
    ASSERT_EQ(passed, proxy);
    EXPECT_EQ(passed->interfaceName(), "com.example.Listener");

    // Listener calls may come from a foreign thread. The join makes the write to got visible
    // before the next check reads it.
    std::thread t([&] { EXPECT_TRUE(RecordingAndroidHost::invokeProxy(passed, "loginSuccess", {Str("u1")})); });
    t.join();
    EXPECT_EQ(proxy->got, "loginSuccess:u1");
    EXPECT_FALSE(RecordingAndroidHost::invokeProxy(passed, "LoginSuccess", {Str("u1")})) << "names are case-sensitive";
    EXPECT_FALSE(RecordingAndroidHost::invokeProxy(passed, "LogoutSuccessCallBack", {Str("1")})) << "types must match";
    vtest::LogCapture log;
    // The call counts as handled although the listener threw: the exception is caught and logged,
    // and does not reach the caller.
    EXPECT_TRUE(RecordingAndroidHost::invokeProxy(passed, "boom", {}));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "listener failed"));
}

TEST_F(AndroidHostTest, NullHostAnswersDefaultsAndNeverRaises) {
    // This replaces the recording host that SetUp installed.
    SetHost(std::make_shared<NullAndroidHost>());
    vtest::LogCapture log;
    JObject activity = Host().hostActivity();
    EXPECT_NO_THROW(CallVoid(activity, "Init", {Str("secret-token")}));
    EXPECT_EQ(CallInt(activity, "getChannelType"), 0);
    EXPECT_EQ(CallString(activity, "GetUserInfo"), "");
    EXPECT_TRUE(Host().callStaticObject("com.mirb.vkta.SDKBridge", "Instance", {}).isNull());
    bool ran = false;
    // The null host has no UI thread, so the task is dropped and never queued.
    Host().runOnUiThread(activity, [&] { ran = true; });
    EXPECT_FALSE(ran);
    // Arguments are logged by type only, which still shows the shape of the call.
    EXPECT_TRUE(log.containsAt(LogLevel::Info, "activity.Init(string)"));
    EXPECT_FALSE(log.contains("secret-token")) << "argument texts never reach the log";
}

TEST_F(AndroidHostTest, HostMessagesArriveOnTheMainThreadNextFrame) {
    InstallHostMessagePump();
    SceneObject* tunnel = SceneObject::Create("AndroidTunnel");
    auto* r = tunnel->AddComponent<Receiver>();
    std::thread t([] {
        SendHostMessage("AndroidTunnel", "onLoginCallback", "{\"a\":1}");
        SendHostMessage("Nobody", "onLoginCallback", "lost");
        SendHostMessage("AndroidTunnel", "Throw", "");
    });
    // After the join all three messages are queued, so an empty list proves that sending alone
    // delivers nothing.
    t.join();
    EXPECT_TRUE(r->received.empty());
    vtest::LogCapture log;
    // One frame empties the queue. The message with no matching object gives a warning and the
    // throwing receiver gives an error, and neither escapes from Step.
    Step();
    ASSERT_EQ(r->received.size(), 1u);
    EXPECT_EQ(r->received[0], "{\"a\":1}");
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "Nobody"));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "receiver failed"));
}

// The overrides are static and this test has no fixture to restore them, so it clears them itself
// before checking the real values.
TEST(SystemInfo, OverridesAndResolution) {
    SystemInfo::SetOverrides({.deviceUniqueIdentifier = "id-1",
                              .deviceModel = "Model X",
                              .operatingSystem = "OS 1",
                              .ownAddresses = std::vector<SystemInfo::HostAddress>{{false, "::1"}, {true, "10.0.0.2"}},
                              .failResolution = false});
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "id-1");
    EXPECT_EQ(SystemInfo::deviceModel(), "Model X");
    EXPECT_EQ(SystemInfo::operatingSystem(), "OS 1");
    EXPECT_EQ(SystemInfo::ResolveOwnHostName().size(), 2u);
    SystemInfo::Overrides failing;
    failing.failResolution = true;
    SystemInfo::SetOverrides(failing);
    EXPECT_THROW(SystemInfo::ResolveOwnHostName(), std::runtime_error);
    SystemInfo::ClearOverrides();
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    // rfind with position 0 matches only at the start, so this asks for a name beginning with
    // "Linux" and ties the test to such a machine.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux", 0), 0u);
}
