#pragma once
// The engine's Android bridge. One process-wide host answers every call; the Linux player uses
// the null host (every call a logged no-op), tests install a recording host, an Android build
// would install a JNI host behind the same interface.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/android/JValue.h"

namespace engine::android {

// A direct call that the host could not make (missing class, method or signature, or the host
// method threw). Posted calls never raise it to the caller.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidHost {
public:
    virtual ~AndroidHost() = default;

    // The engine's current activity, read afresh for each operation.
    virtual JObject hostActivity() = 0;
    // A static method of a named class that returns an object ("Instance").
    virtual JObject callStaticObject(const std::string& className, const std::string& method,
                                     const std::vector<JValue>& args) = 0;
    // A static text field of a named class ("android.os.Build".MODEL).
    virtual std::string getStaticString(const std::string& className, const std::string& field) = 0;
    // A method of a host object. Raises HostCallError when the call cannot be made.
    virtual JValue call(const JObject& target, const std::string& method, const std::vector<JValue>& args,
                        ReturnKind returns = ReturnKind::Void) = 0;
    // Runs the task later on the Android UI thread. Failures inside it are only logged there.
    virtual void runOnUiThread(const JObject& activity, std::function<void()> task) = 0;
    // Ends a local reference taken by hostActivity or callStaticObject.
    virtual void release(JObject& object) = 0;
};

// The installed host (the null host until another is installed). Set(nullptr) restores it.
AndroidHost& Host();
void SetHost(std::shared_ptr<AndroidHost> host);

// Convenience forms used by the channel bridges.
void CallVoid(const JObject& target, const std::string& method, const std::vector<JValue>& args = {});
int32_t CallInt(const JObject& target, const std::string& method, const std::vector<JValue>& args = {});
std::string CallString(const JObject& target, const std::string& method, const std::vector<JValue>& args = {});

// Holds a local reference and releases it when it goes out of scope, also on failure.
class ScopedObject {
public:
    explicit ScopedObject(JObject object) : object_(std::move(object)) {}
    ~ScopedObject();
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    const JObject& get() const { return object_; }

private:
    JObject object_;
};

} // namespace engine::android
