#pragma once
// The two ways the bridges call the host, and the move of kit results to the main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/android/AndroidHost.h"

namespace platform {

// Reads the host activity, wraps the call in a task and hands it to the activity's UI thread.
// Returns at once; failures inside the host method are only logged there.
void PostToActivity(const std::string& method, std::vector<engine::android::JValue> args = {});
// Same, but the arguments are made inside the task, on the UI thread (a listener proxy made there).
void PostToActivityWith(const std::string& method, std::function<std::vector<engine::android::JValue>()> makeArgs);
// Calls the host activity's method now, on the calling thread; host errors reach the caller.
void CallActivity(const std::string& method, std::vector<engine::android::JValue> args = {});
// Queues fn for the main thread (kit callbacks arrive on host threads).
void ToMainThread(std::function<void()> fn);

} // namespace platform
