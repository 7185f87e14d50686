#pragma once
// A platform test: an engine with the dispatcher, a recording Android host and a fresh hub.
#include <memory>
#include <string>
#include <vector>

#include "common/Loom.h"
#include "engine/android/AndroidHost.h"
#include "engine/android/HostMessages.h"
#include "engine/android/RecordingAndroidHost.h"
#include "platform/SDKManager.h"
#include "support/TestSupport.h"

namespace ptest {

class PlatformTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        SDKManager::ResetForTests();
        host = std::make_shared<engine::android::RecordingAndroidHost>();
        engine::android::SetHost(host);
        Loom::Initialize();
        engine::android::InstallHostMessagePump();
    }
    void TearDown() override {
        engine::android::SetHost(nullptr);
        vtest::EngineTest::TearDown();
    }

    SDKManager& hub() { return SDKManager::Instance(); }

    // Runs what was posted to the UI thread, then one frame (the dispatcher and host messages).
    void Settle() {
        host->drainUiThread();
        Step();
    }

    // The host calls made so far, posted ones marked "ui:", without the posting and look-up steps.
    std::vector<std::string> Calls() {
        host->drainUiThread();
        std::vector<std::string> out;
        for (auto& t : host->callTexts()) {
            if (t.find(".runOnUiThread(") != std::string::npos || t.find(".Instance()") != std::string::npos) {
                continue;
            }
            out.push_back(t);
        }
        host->clearCalls();
        return out;
    }

    std::shared_ptr<engine::android::RecordingAndroidHost> host;
};

} // namespace ptest
