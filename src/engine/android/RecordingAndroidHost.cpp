#include "engine/android/RecordingAndroidHost.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::android {

// Per thread, so a drain running on one thread does not make calls from another thread look
// posted.
thread_local bool RecordingAndroidHost::onUiThread_ = false;

// The constructing thread becomes "main", so build the host on the thread whose calls should carry
// that tag.
RecordingAndroidHost::RecordingAndroidHost() : mainThread_(std::this_thread::get_id()) {}

std::string RecordingAndroidHost::Call::text() const {
    std::string out = target + "." + method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        // Appended: GCC 12 at -O3 reports a false overlap for "text" + std::string.
        if (i) {
            out += ',';
        }
        out += Describe(args[i]);
    }
    return out + ")";
}

// The flag is tested before the thread id, so a drain on the constructing thread still tags its
// calls "ui", not "main".
std::string RecordingAndroidHost::threadTag() const {
    if (onUiThread_) {
        return "ui";
    }
    return std::this_thread::get_id() == mainThread_ ? "main" : "other";
}

// Takes no lock itself, since locking mutex_ a second time on the same thread is not allowed. The
// public methods lock first and then call this.
void RecordingAndroidHost::record(Kind kind, const std::string& target, const std::string& method,
                                  const std::vector<JValue>& args) {
    // Called with mutex_ held.
    Call c;
    // The first call gets 1. clearCalls() does not reset the counter, so numbers keep rising
    // across a clear.
    c.seq = ++seq_;
    c.thread = threadTag();
    c.kind = kind;
    c.target = target;
    c.method = method;
    c.args = args;
    c.posted = onUiThread_;
    for (auto& a : args) {
        // Null proxies are skipped, so a null from proxyPassedTo() means that nothing was recorded
        // for that method. The stored pointer shares ownership and keeps the proxy alive until
        // clearCalls().
        if (auto* p = std::get_if<std::shared_ptr<HostProxy>>(&a); p && *p) {
            proxies_.emplace_back(method, *p);
        }
    }
    calls_.push_back(std::move(c));
}

void RecordingAndroidHost::setReturn(const std::string& target, const std::string& method, JValue value) {
    std::lock_guard<std::mutex> lock(mutex_);
    returns_[{target, method}] = std::move(value);
}

void RecordingAndroidHost::setStaticField(const std::string& className, const std::string& field, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    fields_[{className, field}] = std::move(value);
}

void RecordingAndroidHost::failOn(const std::string& target, const std::string& method) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.insert({target, method});
}

void RecordingAndroidHost::missingClass(const std::string& className) {
    std::lock_guard<std::mutex> lock(mutex_);
    missingClasses_.insert(className);
}

JObject RecordingAndroidHost::hostActivity() {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Kind::Activity, "activity", "currentActivity", {});
    // Each call counts as a new reference with its own id, although the tag is the same, and needs
    // its own release().
    ++liveRefs_;
    return JObject{"activity", nextId_++};
}

JObject RecordingAndroidHost::callStaticObject(const std::string& className, const std::string& method,
                                               const std::vector<JValue>& args) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before the failure checks, so a call that throws still shows up in calls(). The
    // reference is counted only after them, so a failed call leaves nothing to release.
    record(Kind::Static, className, method, args);
    if (missingClasses_.count(className) || failures_.count({className, method})) {
        throw HostCallError("no such class or method: " + className + "." + method);
    }
    ++liveRefs_;
    return JObject{className, nextId_++};
}

std::string RecordingAndroidHost::getStaticString(const std::string& className, const std::string& field) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Kind::Field, className, field, {});
    if (missingClasses_.count(className)) {
        throw HostCallError("no such class: " + className);
    }
    auto it = fields_.find({className, field});
    // A field that was not scripted reads as an empty string; only a missing class throws.
    return it == fields_.end() ? std::string() : it->second;
}

// The checks run in a fixed order: null target, injected failure, scripted value, then a default.
// A failure set with failOn() therefore wins over a value set with setReturn() for the same pair.
JValue RecordingAndroidHost::call(const JObject& target, const std::string& method, const std::vector<JValue>& args,
                                  ReturnKind returns) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Kind::Object, target.isNull() ? "null" : target.tag, method, args);
    if (target.isNull()) {
        throw HostCallError("call on a null object: " + method);
    }
    if (failures_.count({target.tag, method})) {
        throw HostCallError("no such method: " + target.tag + "." + method);
    }
    auto it = returns_.find({target.tag, method});
    if (it != returns_.end()) {
        // The scripted value is returned as it was set, without being matched against the
        // requested kind.
        return it->second;
    }
    switch (returns) {
    case ReturnKind::Int: return int32_t{0};
    case ReturnKind::String: return std::string();
    case ReturnKind::Object: return JObject{};
    default: return std::monostate{};
    }
}

// The post itself is logged with the tag of the posting thread; calls the task makes later are
// logged when it runs.
void RecordingAndroidHost::runOnUiThread(const JObject& activity, std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    record(Kind::Post, activity.isNull() ? "null" : activity.tag, "runOnUiThread", {});
    uiQueue_.push_back(std::move(task));
}

void RecordingAndroidHost::release(JObject& object) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null handle is neither logged nor counted, so releasing it leaves liveRefs_ as it was.
    if (!object.isNull()) {
        record(Kind::Release, object.tag, "release", {});
        --liveRefs_;
    }
    object = JObject{};
}

// Works in rounds until a round finds the queue empty, so tasks posted by tasks run too. With A
// and B queued and A posting C, it runs A, B, then C and returns 3.
int RecordingAndroidHost::drainUiThread() {
    int ran = 0;
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The batch is taken out under the lock but run without it, because tasks call back
            // into the host, which locks mutex_ again. Swapping also keeps new posts from changing
            // the vector being looped over.
            batch.swap(uiQueue_);
        }
        if (batch.empty()) {
            return ran;
        }
        onUiThread_ = true;
        for (auto& t : batch) {
            ++ran;
            // The UI thread reports nothing back to the caller: failures are only logged there.
            Engine::Guard("android UI thread", t);
        }
        onUiThread_ = false;
    }
}

int RecordingAndroidHost::drainUiThreadOnThread() {
    int ran = 0;
    std::thread t([&] { ran = drainUiThread(); });
    // The join must come before `ran` is read, as the other thread writes it by reference.
    t.join();
    return ran;
}

size_t RecordingAndroidHost::pendingUiTasks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return uiQueue_.size();
}

std::shared_ptr<HostProxy> RecordingAndroidHost::proxyPassedTo(const std::string& method) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Searched from the newest entry back, so when a method was handed several proxies the last
    // one is returned.
    for (auto it = proxies_.rbegin(); it != proxies_.rend(); ++it) {
        if (it->first == method) {
            return it->second;
        }
    }
    return nullptr;
}

bool RecordingAndroidHost::invokeProxy(const std::shared_ptr<HostProxy>& proxy, const std::string& method,
                                       const std::vector<JValue>& args) {
    if (!proxy) {
        return false;
    }
    // A host thread survives a failing listener: the error is logged, the call counts as made.
    bool handled = true;
    // Held in a named local so that the pointer from c_str() stays valid for the whole guarded
    // call.
    const std::string what = "android proxy " + proxy->interfaceName() + "." + method;
    Engine::Guard(what.c_str(), [&] { handled = proxy->invoke(method, args); });
    return handled;
}

std::vector<RecordingAndroidHost::Call> RecordingAndroidHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
    return calls_;
}

std::vector<std::string> RecordingAndroidHost::callTexts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto& c : calls_) {
        if (c.kind == Kind::Object || c.kind == Kind::Static || c.kind == Kind::Post) {
            // The prefix marks calls made inside a drained task: a posted "activity.Login()" reads
            // "ui:activity.Login()".
            out.push_back((c.posted ? "ui:" : "") + c.text());
        }
    }
    return out;
}

// Drops only the log and the kept proxies. Scripted answers, failures, queued tasks and the
// reference count carry on.
void RecordingAndroidHost::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    proxies_.clear();
}

int RecordingAndroidHost::liveRefs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return liveRefs_;
}

} // namespace engine::android
