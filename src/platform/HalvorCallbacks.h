#pragma once
// The callbacks that both editions of the publisher's kit share, each moved to the main thread.
#include <string>
#include <vector>

#include "engine/android/JValue.h"

namespace platform {

// Handles LoginCallBack, UserSwitchCallBack, LogoutSuccessCallBack, onPaySuccess,
// exitGameSuccessCallBack and ShareCallBack. False when the method is none of them.
bool InvokeSharedHalvorCallback(const std::string& method, const std::vector<engine::android::JValue>& args);

} // namespace platform
