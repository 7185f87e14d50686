/*
 * Checks the step reports, device information and store purchases against a local web server,
 * simulated device values and a store service pumped by hand. The server's handler records each
 * report's request target and answers with the reply the test has set; a test then calls Sent() to
 * take the targets. MobileSync() has finished its request when it returns, so its outcome can be
 * read at once, while a report started by the kit's listener waits for a frame. An accepted step
 * is remembered in Prefs, which decides whether it is sent again.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/device/SystemInfo.h"
#include "engine/purchasing/StoreService.h"
#include "engine/web_server.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/HalvorAndroid.h"
#include "platform/HalvorAndroidHK_CBT.h"
#include "platform/PlatformSettings.h"
#include "platform/PurchaseManager.h"
#include "PlatformFixture.h"

namespace {

// Lower-case hexadecimal MD5 of the text, worked out here with OpenSSL so that the expected
// signature does not come from the code under test. The digest has 16 bytes, which gives 32
// characters.
std::string Md5(const std::string& s) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), d, &n, EVP_md5(), nullptr);
    // Two digits and the terminating zero that snprintf writes.
    char hex[3];
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        snprintf(hex, sizeof hex, "%02x", d[i]);
        out += hex;
    }
    return out;
}

// Points the report settings at a local server and keeps what arrives there. The handler runs on a
// server thread, so targets is touched only under the mutex.
class ReportTest : public ptest::PlatformTest {
protected:
    void SetUp() override {
        // The base goes first, as it resets the hub and installs the host; TearDown() undoes the
        // steps in reverse.
        ptest::PlatformTest::SetUp();
        server.http().Get("/openapi.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            targets.push_back(req.target);
            res.set_content(reply, "application/json");
        });
        ASSERT_TRUE(server.Start());
        auto& s = platform::PlatformSettings::Get();
        s.mobileSyncEndpoint = server.url("/openapi.php?/mode=mobilesync");
        s.mobileSyncEndpointCbt = server.url("/openapi.php?/mode=mobilesync&cbt=1");
        // A fixed value, so that a test can recompute the signature.
        s.mobileSyncSecret = "0123456789abcdef0123456789abcdef";
        engine::SystemInfo::Overrides o;
        // The space, '&' and '=' would break up the query if the model were sent without encoding.
        o.deviceModel = "Pixel 7 Pro&x=1";
        engine::SystemInfo::SetOverrides(o);
    }
    void TearDown() override {
        // The overrides are set through a static call and do not belong to this fixture, so they
        // are cleared here to keep them out of later tests.
        engine::SystemInfo::ClearOverrides();
        server.Stop();
        ptest::PlatformTest::TearDown();
    }
    // Hands over the targets received so far and empties the list, so that the next call shows
    // only newer requests.
    std::vector<std::string> Sent() {
        std::lock_guard<std::mutex> lock(mutex);
        auto out = targets;
        targets.clear();
        return out;
    }
    webtest::TestServer server;
    std::mutex mutex;
    std::vector<std::string> targets;
    std::string reply = "{}";
};

// The query pairs in order, as sent.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    // Starting at the first '&' skips the path and "?/mode=mobilesync". For example
    // "/openapi.php?/mode=mobilesync&randnum=5&cmd=x" gives (randnum, 5) and (cmd, x).
    size_t pos = target.find('&');
    while (pos != std::string::npos) {
        size_t next = target.find('&', pos + 1);
        // The last pair has no '&' after it and takes the rest of the text.
        std::string kv = target.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        auto eq = kv.find('=');
        // Without a '=' the whole piece becomes the key, with an empty value. Values stay
        // percent-encoded.
        out.emplace_back(kv.substr(0, eq), eq == std::string::npos ? "" : kv.substr(eq + 1));
        pos = next;
    }
    return out;
}

} // namespace

TEST_F(ReportTest, SignedQueryInOrderAndStoredOnAcceptance) {
    hub().setCCH("halvor");
    reply = R"({"ret":0})";
    vtest::LogCapture log;
    hub().MobileSync(0, 3001);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    auto pairs = Pairs(sent[0]);
    std::vector<std::string> keys;
    for (auto& p : pairs) {
        keys.push_back(p.first);
    }
    // The order is part of the check, and the numeric indexes into pairs below rely on it.
    EXPECT_EQ(keys, (std::vector<std::string>{"randnum", "cmd", "key", "mod", "op", "step", "pf", "device", "time",
                                              "devicemodel", "zone"}));
    const int r = std::stoi(pairs[0].second);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 999);
    // The key is the MD5 of a fixed prefix, the secret and the random number exactly as sent, so
    // the number has to be taken from this very request.
    EXPECT_EQ(pairs[2].second, Md5("105005" + platform::PlatformSettings::Get().mobileSyncSecret + pairs[0].second));
    EXPECT_EQ(pairs[5].second, "3001");
    EXPECT_EQ(pairs[6].second, "185");
    EXPECT_EQ(pairs[7].second, HalvorAndroidListener::imei);
    EXPECT_EQ(pairs[9].second, "Pixel%207%20Pro%26x%3D1") << "values are percent-encoded";
    EXPECT_EQ(engine::Prefs::GetInt("step3001"), 1);
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, "mobilesync request http://127.0.0.1"));
    EXPECT_TRUE(log.containsAt(engine::LogLevel::Warning, R"(sync resp step3001 {"ret":0})"));
    // The request line is logged, and the secret goes into the hash; neither may put it in the
    // log.
    EXPECT_FALSE(log.contains(platform::PlatformSettings::Get().mobileSyncSecret));

    hub().MobileSync(0, 3001);
    EXPECT_TRUE(Sent().empty()) << "an accepted step is not sent again";
}

TEST_F(ReportTest, RejectedFailedAndSkippedReports) {
    // Failure stands for the exception line, NotAccepted for a warning that the reply was readable
    // but not an acceptance.
    enum class Logged { Nothing, Failure, NotAccepted };
    struct Row {
        const char* cch;
        std::string reply;
        int sends;
        int stored;
        Logged logged;
    };
    // The first three channels send no report at all. An empty reply, broken JSON and an array
    // count as failures, while an object without a proper 0 is merely not accepted. 4294967296 is
    // 2^32, whose low 32 bits are zero, so cutting it to 32 bits would pass for success. The
    // string "0" is refused here, although the tunnel's messages allow it.
    const Row rows[] = {
        {"quick_sdk", "{}", 0, 0, Logged::Nothing},
        {"zh_tw", "{}", 0, 0, Logged::Nothing},
        {"original", "{}", 0, 0, Logged::Nothing},
        {"halvor", R"({"ret":1,"msg":"no"})", 1, 0, Logged::NotAccepted},
        {"halvor", "", 1, 0, Logged::Failure},
        {"halvor", "not json", 1, 0, Logged::Failure},
        {"halvor", "[0]", 1, 0, Logged::Failure},
        {"halvor-ob", R"({"ret":0,"msg":"ok"})", 1, 1, Logged::Nothing},
        {"halvor", R"({"ret":-0})", 1, 1, Logged::Nothing},
        // Only a JSON integer equal to 0 is an acceptance.
        {"halvor-ob", R"({"msg":"ok"})", 1, 0, Logged::NotAccepted},
        {"halvor", "{}", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":"1"})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":"0"})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":4294967296})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":0.5})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":0.0})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":null})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":false})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":-1})", 1, 0, Logged::NotAccepted},
        {"halvor", R"({"ret":1e300})", 1, 0, Logged::NotAccepted},
    };
    // The warning searched for below names step3001 literally, so the two have to change together.
    int step = 3001;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.cch) + " " + row.reply);
        // Forgets the step stored by an earlier row. Without this, the {"ret":-0} row would send
        // nothing, because the row before it was accepted.
        engine::Prefs::DeleteAll();
        hub().setCCH(row.cch);
        reply = row.reply;
        vtest::LogCapture log;
        hub().MobileSync(0, step);
        // Sent() also empties the list, so the next row counts from zero.
        EXPECT_EQ(static_cast<int>(Sent().size()), row.sends);
        EXPECT_EQ(engine::Prefs::GetInt("step" + std::to_string(step)), row.stored);
        // Counted instead of merely searched for, so that a warning logged twice fails too.
        int notAccepted = 0;
        for (const std::string& t : log.texts(engine::LogLevel::Warning)) {
            notAccepted += t.find("sync resp step3001 not accepted") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(notAccepted, row.logged == Logged::NotAccepted ? 1 : 0) << log.all();
        EXPECT_EQ(log.contains(">> SDKManager.Instance.MobileSync() Exception : "), row.logged == Logged::Failure)
            << log.all();
    }
}

TEST_F(ReportTest, ClosedBetaUsesItsEndpointAndListener) {
    hub().setCCH("halvor-cbt");
    // These statics belong to the closed beta's own listener; the query has to take pf and device
    // from here and not from HalvorAndroidListener.
    HalvorAndroidHKCBTListener::cch_id = "77";
    HalvorAndroidHKCBTListener::dev = "";
    hub().MobileSync(0, 3003);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("cbt=1"), std::string::npos);
    // An empty device is sent as an empty value and the parameter is not left out.
    EXPECT_NE(sent[0].find("&pf=77&device=&time="), std::string::npos);
}

TEST_F(ReportTest, TimeOutAgainstASilentListener) {
    webtest::SilentListener silent;
    // Replaces the endpoint for this test alone, as SetUp() assigns it again for the next one.
    platform::PlatformSettings::Get().mobileSyncEndpoint = silent.url("/openapi.php?/mode=mobilesync");
    hub().setCCH("halvor");
    vtest::LogCapture log;
    hub().MobileSync(0, 3005);
    // A request that gets no answer ends in the same log line as an unreadable reply. The step
    // stays unstored, so it can be reported again.
    EXPECT_TRUE(log.contains(">> SDKManager.Instance.MobileSync() Exception : "));
    EXPECT_EQ(engine::Prefs::GetInt("step3005"), 0);
}

TEST_F(ReportTest, GameParametersFromTheKitSendReport3002) {
    hub().setCCH("halvor");
    hub().initSDK();
    host->drainUiThread();
    auto listener = host->proxyPassedTo("SetHalvorListener");
    ASSERT_TRUE(listener);
    // The first argument becomes pf, the third becomes device and the last one the hub's xgToken.
    engine::android::RecordingAndroidHost::invokeProxy(
        listener, "initGameParam",
        {engine::android::Str("9"), engine::android::Str("app"), engine::android::Str("111"),
         engine::android::Str("dev"), engine::android::Str("xg")});
    // The proxy call itself sends nothing; the report goes out in the next frame.
    EXPECT_TRUE(Sent().empty());
    Step();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("&step=3002&pf=9&device=111&"), std::string::npos);
    EXPECT_EQ(hub().xgToken, "xg");
}

TEST_F(ReportTest, DeviceInformation) {
    engine::Screen::SetResolution(1920, 1080);
    EXPECT_EQ(DeviceInfoMgr::resolution(), "1920x1080");
    engine::Application::settings().reachability = engine::Reachability::None;
    EXPECT_EQ(DeviceInfoMgr::network(), "No Signal");
    engine::Application::settings().reachability = engine::Reachability::Carrier;
    EXPECT_EQ(DeviceInfoMgr::network(), "3G/4G");
    engine::Application::settings().reachability = engine::Reachability::LocalNetwork;
    EXPECT_EQ(DeviceInfoMgr::network(), "WIFI");

    engine::SystemInfo::Overrides o;
    // Entries marked false are passed over, here the IPv6 address, so a list holding nothing else
    // gives an empty string.
    o.ownAddresses = std::vector<engine::SystemInfo::HostAddress>{{false, "fe80::1"}};
    engine::SystemInfo::SetOverrides(o);
    EXPECT_EQ(DeviceInfoMgr::IPAddress(), "");
    o.ownAddresses = std::vector<engine::SystemInfo::HostAddress>{{false, "fe80::1"}, {true, "192.168.1.5"}};
    engine::SystemInfo::SetOverrides(o);
    EXPECT_EQ(DeviceInfoMgr::IPAddress(), "192.168.1.5");
    // Drops the address list, so that the failing look-up is the only override left. It has to
    // throw, unlike a list without a usable address.
    o = {};
    o.failResolution = true;
    engine::SystemInfo::SetOverrides(o);
    EXPECT_THROW(DeviceInfoMgr::IPAddress(), std::runtime_error);

    // Counts the requests to /where, the follow-up address named in the first page.
    int seconds = 0;
    server.http().Post("/ipcity.asp", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<script>location.href=\"" + server.url("/where") + "\"</script>", "text/html");
    });
    server.http().Post("/where", [&](const httplib::Request&, httplib::Response& res) {
        ++seconds;
        res.set_content("your address is [203.0.113.7] somewhere", "text/plain");
    });
    server.http().Post("/plain.asp", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("nothing here", "text/plain");
    });
    server.http().Post("/file.asp", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("location.href=\"file:///etc/passwd\"", "text/plain");
    });
    auto& s = platform::PlatformSettings::Get();
    s.publicAddressEndpoint = server.url("/ipcity.asp");
    // Two requests are made: the first page assigns location.href, and the page it points to holds
    // the address in square brackets. The result is the text between the brackets.
    EXPECT_EQ(DeviceInfoMgr::WWWIP(), "203.0.113.7");
    s.publicAddressEndpoint = server.url("/plain.asp");
    EXPECT_EQ(DeviceInfoMgr::WWWIP(), "");
    s.publicAddressEndpoint = server.url("/file.asp");
    EXPECT_EQ(DeviceInfoMgr::WWWIP(), "");
    EXPECT_EQ(seconds, 1) << "no second request without the assignment, none to other schemes";
}

TEST_F(ReportTest, StorePurchasesOnApplePlatforms) {
    // The service keeps its state behind static calls, so purchases left by another test are
    // cleared first and its own at the end.
    engine::purchasing::StoreService::Reset();
    engine::Application::settings().platform = engine::Platform::IOS;
    auto* pm = engine::SceneObject::Create("Store")->AddComponent<PurchaseManager>();
    EXPECT_EQ(PurchaseManager::Instance, pm);
    pm->products = {{"gems", 0}};
    std::vector<std::string> got;
    pm->OnPurchaseSuccessCB = [&](const std::string& tx, const std::string& id, const std::string& receipt) {
        // The transaction and receipt are reduced to present or absent, as their contents are made
        // by the service.
        got.push_back(id + ":" + (tx.empty() ? "notx" : "tx") + ":" + (receipt.empty() ? "none" : "receipt"));
    };
    engine::purchasing::StoreService::SetDeferred(true);
    pm->OnPurchaseClicked("gems");
    EXPECT_TRUE(got.empty()) << "waits for the set-up";
    // The click came before the set-up was done and is not lost. The set-up and the purchase need
    // a Pump() each, with a frame in between.
    engine::purchasing::StoreService::Pump();
    Step();
    engine::purchasing::StoreService::Pump();
    EXPECT_EQ(got, std::vector<std::string>{"gems:tx:receipt"});
    // The success callback does not finish the purchase; it stays pending until
    // OnPurchaseConfirm() is called with its product id.
    EXPECT_EQ(engine::purchasing::StoreService::PendingPurchases(), std::vector<std::string>{"gems"});
    pm->OnPurchaseConfirm("gems");
    EXPECT_TRUE(engine::purchasing::StoreService::PendingPurchases().empty());

    engine::Application::settings().platform = engine::Platform::LinuxDesktop;
    pm->OnPurchaseClicked("gems");
    engine::purchasing::StoreService::Pump();
    // The size is still 1 from the purchase made on iOS.
    EXPECT_EQ(got.size(), 1u) << "nothing happens off Apple platforms";
    engine::purchasing::StoreService::Reset();
}
