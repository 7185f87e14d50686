/*
 * Keeps the one host that bridge calls go through and wraps it in typed helpers. Each helper
 * fetches the host with Host(), names the result kind it wants and unpacks the returned variant,
 * falling back to a default when another kind comes back. The readers at the end do the same for
 * arguments arriving from the host, but report a mismatch instead of hiding it.
 */
#include "engine/android/AndroidHost.h"

#include <mutex>

#include "engine/android/HostProxy.h"
#include "engine/android/NullAndroidHost.h"

namespace engine::android {

namespace {
std::mutex g_hostMutex;
std::shared_ptr<AndroidHost> g_host;

// Creates the null host on first use, under the lock, so threads racing here get the same one. The
// returned copy shares ownership beyond the lock.
std::shared_ptr<AndroidHost> CurrentHost() {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    if (!g_host) {
        g_host = std::make_shared<NullAndroidHost>();
    }
    return g_host;
}
} // namespace

AndroidHost& Host() {
    // The installed host stays alive for the process (SetHost keeps the old one until replaced
    // again), so the reference is safe while tests swap hosts between cases.
    static thread_local std::shared_ptr<AndroidHost> keep;
    // Each thread holds its own share, so a SetHost on another thread cannot destroy the host
    // behind this reference. The share is replaced at this thread's next Host() call, so fetch the
    // host anew rather than storing the reference.
    keep = CurrentHost();
    return *keep;
}

void SetHost(std::shared_ptr<AndroidHost> host) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_host = host ? std::move(host) : std::make_shared<NullAndroidHost>();
}

void CallVoid(const JObject& target, const std::string& method, const std::vector<JValue>& args) {
    Host().call(target, method, args, ReturnKind::Void);
}

// Gives 0 both for a real 0 and for a result of another kind. A HostCallError from the host is not
// caught here and reaches the caller.
int32_t CallInt(const JObject& target, const std::string& method, const std::vector<JValue>& args) {
    JValue v = Host().call(target, method, args, ReturnKind::Int);
    if (auto* i = std::get_if<int32_t>(&v)) {
        return *i;
    }
    return 0;
}

std::string CallString(const JObject& target, const std::string& method, const std::vector<JValue>& args) {
    JValue v = Host().call(target, method, args, ReturnKind::String);
    if (auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    return {};
}

ScopedObject::~ScopedObject() {
    if (!object_.isNull()) {
        Host().release(object_);
    }
}

// The visitor needs an overload for each alternative of JValue, or it does not compile. A null
// object and an empty proxy pointer both print "null", like the empty value.
std::string Describe(const JValue& value) {
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "b:true" : "b:false"; }
        std::string operator()(int32_t i) const { return "i:" + std::to_string(i); }
        std::string operator()(const std::string& s) const { return "s:" + s; }
        std::string operator()(const std::vector<uint8_t>& b) const {
            return "bytes[" + std::to_string(b.size()) + "]";
        }
        std::string operator()(const JObject& o) const { return o.isNull() ? "null" : "obj:" + o.tag; }
        std::string operator()(const std::shared_ptr<HostProxy>& p) const {
            return p ? "proxy:" + p->interfaceName() : "null";
        }
    };
    return std::visit(V{}, value);
}

// On false, `out` keeps its old value, so a caller can preset a default. That holds for all three
// readers.
bool ArgString(const std::vector<JValue>& args, size_t i, std::string& out) {
    if (i >= args.size()) {
        return false;
    }
    if (auto* s = std::get_if<std::string>(&args[i])) {
        out = *s;
        return true;
    }
    // A null Java string arrives as an empty text.
    if (std::holds_alternative<std::monostate>(args[i])) {
        out.clear();
        return true;
    }
    return false;
}

// Nothing is converted: a bool or the text "3" at position i gives false.
bool ArgInt(const std::vector<JValue>& args, size_t i, int32_t& out) {
    if (i >= args.size()) {
        return false;
    }
    if (auto* v = std::get_if<int32_t>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

bool ArgBool(const std::vector<JValue>& args, size_t i, bool& out) {
    if (i >= args.size()) {
        return false;
    }
    if (auto* v = std::get_if<bool>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

} // namespace engine::android
