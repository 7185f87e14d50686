#pragma once
// The host of the desktop player: logs each call at information level and answers with defaults
// (null object, 0, ""). It never raises, so a desktop start-up in a channel that talks to Android
// gets through. Posted tasks are dropped, as nothing on a desktop would run them.
#include "engine/android/AndroidHost.h"

namespace engine::android {

class NullAndroidHost final : public AndroidHost {
public:
    JObject hostActivity() override;
    JObject callStaticObject(const std::string& className, const std::string& method,
                             const std::vector<JValue>& args) override;
    std::string getStaticString(const std::string& className, const std::string& field) override;
    JValue call(const JObject& target, const std::string& method, const std::vector<JValue>& args,
                ReturnKind returns) override;
    void runOnUiThread(const JObject& activity, std::function<void()> task) override;
    void release(JObject& object) override;
};

} // namespace engine::android
