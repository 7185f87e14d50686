#pragma once
// Base of every listener the host code hands to Android: an object that implements a host
// interface named by a string. The host invokes its methods by exact, case-sensitive name, on
// host threads; implementations hand their work to the main thread themselves.
#include <string>
#include <vector>

#include "engine/android/JValue.h"

namespace engine::android {

class HostProxy {
public:
    explicit HostProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~HostProxy() = default;
    HostProxy(const HostProxy&) = delete;
    HostProxy& operator=(const HostProxy&) = delete;

    const std::string& interfaceName() const { return interfaceName_; }

    // Returns false when the interface has no method of that name taking these arguments; the
    // host then reports the call as failed on its side.
    virtual bool invoke(const std::string& method, const std::vector<JValue>& args) = 0;

private:
    std::string interfaceName_;
};

// Argument readers for invoke(): the type must match exactly, as a host signature would.
bool ArgString(const std::vector<JValue>& args, size_t i, std::string& out);
bool ArgInt(const std::vector<JValue>& args, size_t i, int32_t& out);
bool ArgBool(const std::vector<JValue>& args, size_t i, bool& out);

} // namespace engine::android
