/*
 * Translates a host callback into a call on SDKManager, or into quitting the application, by
 * comparing the method name and reading the arguments by position. The posted lambdas capture
 * copies, so they do not depend on args after the function returns.
 */
#include "platform/HalvorCallbacks.h"

#include "engine/android/HostProxy.h"
#include "engine/core/Application.h"
#include "platform/BridgeCalls.h"
#include "platform/SDKManager.h"

namespace platform {

using namespace engine::android;

bool InvokeSharedHalvorCallback(const std::string& method, const std::vector<JValue>& args) {
    std::string a, b, c;
    int32_t i = 0;
    bool flag = false;
    // The Arg helpers fill a, b and c while they test them. The count is not compared, so a fourth
    // argument would be ignored, whereas two strings fail the test and the function ends in false.
    if (method == "LoginCallBack" && ArgString(args, 0, a) && ArgString(args, 1, b) && ArgString(args, 2, c)) {
        ToMainThread([a, b, c] { SDKManager::Instance().LoginHalvorSuccess(a, b, c); });
        return true;
    }
    if (method == "UserSwitchCallBack" && ArgString(args, 0, a) && ArgString(args, 1, b) && ArgString(args, 2, c)) {
        ToMainThread([a, b, c] { SDKManager::Instance().SwitchUserSuccess(a, b, c); });
        return true;
    }
    if (method == "LogoutSuccessCallBack" && ArgInt(args, 0, i)) {
        ToMainThread([i] { SDKManager::Instance().LogoutHalvorSuccess(i); });
        return true;
    }
    if (method == "onPaySuccess" && ArgBool(args, 0, flag)) {
        ToMainThread([flag] { SDKManager::Instance().OnPaySuccess(flag); });
        return true;
    }
    // Matches only without arguments; with one, the call is reported as not handled and the game
    // keeps running.
    if (method == "exitGameSuccessCallBack" && args.empty()) {
        ToMainThread([] { engine::Application::Quit(); });
        return true;
    }
    // Not moved to the main thread: it does nothing.
    return method == "ShareCallBack" && ArgInt(args, 0, i) && ArgString(args, 1, a);
}

} // namespace platform
