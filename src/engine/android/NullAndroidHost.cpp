/*
 * Stands in for a real Android side: calls are logged with their argument kinds and answered with
 * a default. The answers are shaped so that callers carry on as after a real call, while posted
 * tasks are discarded without running.
 */
#include "engine/android/NullAndroidHost.h"

#include "engine/core/Log.h"

namespace engine::android {

namespace {
std::string ArgList(const std::vector<JValue>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) {
            out += ", ";
        }
        // Only the kind of each argument: texts may carry tokens or order data.
        switch (args[i].index()) {
        case 0: out += "null"; break;
        case 1: out += "bool"; break;
        case 2: out += "int"; break;
        case 3: out += "string"; break;
        case 4: out += "byte[]"; break;
        case 5: out += "object"; break;
        default: out += "proxy"; break;
        }
    }
    return out;
}
} // namespace

// The tag is not empty, so isNull() is false and code that checks for an activity proceeds.
JObject NullAndroidHost::hostActivity() { return JObject{"activity", 1}; }

JObject NullAndroidHost::callStaticObject(const std::string& className, const std::string& method,
                                          const std::vector<JValue>& args) {
    Log::Info("android (none): " + className + "." + method + "(" + ArgList(args) + ")");
    return {};
}

std::string NullAndroidHost::getStaticString(const std::string& className, const std::string& field) {
    Log::Info("android (none): " + className + "." + field);
    return {};
}

JValue NullAndroidHost::call(const JObject& target, const std::string& method, const std::vector<JValue>& args,
                             ReturnKind returns) {
    Log::Info("android (none): " + (target.isNull() ? std::string("null") : target.tag) + "." + method + "(" +
              ArgList(args) + ")");
    // The answer holds the alternative that was asked for, so CallInt and CallString find their
    // type in it.
    switch (returns) {
    case ReturnKind::Int: return int32_t{0};
    case ReturnKind::String: return std::string();
    case ReturnKind::Object: return JObject{};
    default: return std::monostate{};
    }
}

void NullAndroidHost::runOnUiThread(const JObject&, std::function<void()>) {
    Log::Info("android (none): runOnUiThread (dropped)");
}

// Leaves the caller's object null, so a later isNull() check sees it as released.
void NullAndroidHost::release(JObject& object) { object = JObject{}; }

} // namespace engine::android
