#pragma once
// The host tests install: records every call with the thread it came from, answers with scripted
// returns, injects failures, keeps the proxies it was handed, and runs posted tasks when the test
// drains the UI-thread queue (on the calling thread, or on a real second thread).
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidHost.h"
#include "engine/android/HostProxy.h"

namespace engine::android {

class RecordingAndroidHost final : public AndroidHost {
public:
    enum class Kind { Activity, Static, Field, Object, Post, Release };
    struct Call {
        int seq = 0;
        std::string thread; // "main", "ui" or "other"
        Kind kind = Kind::Object;
        std::string target; // "activity", a class name or an object's tag
        std::string method;
        std::vector<JValue> args;
        bool posted = false; // made from inside a task posted to the UI thread
        std::string text() const; // "activity.Login()" / "SDKBridge.Pay(s:a,i:3)" for tables
    };

    RecordingAndroidHost();

    // Scripted answers.
    void setReturn(const std::string& target, const std::string& method, JValue value);
    void setStaticField(const std::string& className, const std::string& field, std::string value);
    // Direct calls to target.method raise HostCallError; posted ones log the error on the UI thread.
    void failOn(const std::string& target, const std::string& method);
    void missingClass(const std::string& className);

    // Posted tasks, run in order on the calling thread, tagged "ui". Returns how many ran.
    int drainUiThread();
    // Runs the queue on a fresh thread and joins it (for data-race checks).
    int drainUiThreadOnThread();
    size_t pendingUiTasks() const;

    // Every proxy that was passed as an argument, with the method that received it.
    std::shared_ptr<HostProxy> proxyPassedTo(const std::string& method) const;
    // Calls a proxy method as the host would (from any thread). False when the proxy lacks it.
    static bool invokeProxy(const std::shared_ptr<HostProxy>& proxy, const std::string& method,
                            const std::vector<JValue>& args);

    std::vector<Call> calls() const;
    std::vector<std::string> callTexts() const; // object, static and post calls only
    void clearCalls();
    // Local references taken and not yet released.
    int liveRefs() const;

    JObject hostActivity() override;
    JObject callStaticObject(const std::string& className, const std::string& method,
                             const std::vector<JValue>& args) override;
    std::string getStaticString(const std::string& className, const std::string& field) override;
    JValue call(const JObject& target, const std::string& method, const std::vector<JValue>& args,
                ReturnKind returns) override;
    void runOnUiThread(const JObject& activity, std::function<void()> task) override;
    void release(JObject& object) override;

private:
    std::string threadTag() const;
    void record(Kind kind, const std::string& target, const std::string& method, const std::vector<JValue>& args);

    mutable std::mutex mutex_;
    std::thread::id mainThread_;
    std::vector<Call> calls_;
    int seq_ = 0;
    int64_t nextId_ = 1;
    int liveRefs_ = 0;
    std::map<std::pair<std::string, std::string>, JValue> returns_;
    std::map<std::pair<std::string, std::string>, std::string> fields_;
    std::set<std::pair<std::string, std::string>> failures_;
    std::set<std::string> missingClasses_;
    std::vector<std::function<void()>> uiQueue_;
    std::vector<std::pair<std::string, std::shared_ptr<HostProxy>>> proxies_;
    static thread_local bool onUiThread_;
};

} // namespace engine::android
