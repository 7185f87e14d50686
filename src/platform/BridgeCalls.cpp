/*
 * Runs host activity methods either at once on the calling thread or later on the UI thread, and
 * queues work for the main thread.
 */
#include "platform/BridgeCalls.h"

#include "common/Loom.h"

namespace platform {

using namespace engine::android;

void PostToActivity(const std::string& method, std::vector<JValue> args) {
    PostToActivityWith(method, [args = std::move(args)] { return args; });
}

void PostToActivityWith(const std::string& method, std::function<std::vector<JValue>()> makeArgs) {
    JObject activity = Host().hostActivity();
    Host().runOnUiThread(activity, [activity, method, makeArgs = std::move(makeArgs)] {
        // Wrapped inside the task, because the call happens after PostToActivityWith may have
        // returned; the wrapper holds the activity until the method is done.
        ScopedObject held(activity);
        CallVoid(held.get(), method, makeArgs());
    });
}

void CallActivity(const std::string& method, std::vector<JValue> args) {
    ScopedObject activity(Host().hostActivity());
    CallVoid(activity.get(), method, args);
}

void ToMainThread(std::function<void()> fn) {
    Loom::QueueOnMainThread([fn = std::move(fn)](const std::any&) { fn(); });
}

} // namespace platform
