/*
 * Answers questions about the machine from Linux system files, uname and the name resolver, with
 * each query looking for an override first. The overrides sit in one global guarded by a mutex,
 * and a query holds the lock just long enough to copy its value out, so file reads and name
 * resolution never run under it. Results are worked out again on each call, except a generated
 * identifier, which is kept in the preferences.
 */
#include "engine/device/SystemInfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/core/Digest.h"
#include "engine/core/Prefs.h"

namespace engine {

namespace {
std::mutex g_mutex;
SystemInfo::Overrides g_overrides;

// Gives an empty string when the file is missing or unreadable or its first line is blank, which
// callers take as no value. Trailing spaces and a carriage return are cut, so they cannot alter
// the digest made from the id.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in && std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\n')) {
            line.pop_back();
        }
        return line;
    }
    return {};
}

} // namespace

void SystemInfo::SetOverrides(Overrides overrides) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_overrides = std::move(overrides);
}

void SystemInfo::ClearOverrides() { SetOverrides({}); }

std::string SystemInfo::deviceUniqueIdentifier() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_overrides.deviceUniqueIdentifier) {
            return *g_overrides.deviceUniqueIdentifier;
        }
    }
    // The machine id itself is not shown: it is meant to stay private to the machine.
    std::string id = FirstLine("/etc/machine-id");
    if (!id.empty()) {
        return Sha1Hex("vkta-device:" + id);
    }
    const char* key = "vkta.deviceUniqueIdentifier";
    std::string stored = Prefs::GetString(key, "");
    if (stored.empty()) {
        std::random_device rd;
        std::ostringstream s;
        s << std::hex << rd() << rd() << rd() << rd();
        // Hashing the four random words gives the fallback the same form as the machine-id branch.
        stored = Sha1Hex(s.str());
        Prefs::SetString(key, stored);
        // Saved at once, so that later runs find it and return the same identifier.
        Prefs::Save();
    }
    return stored;
}

std::string SystemInfo::deviceModel() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_overrides.deviceModel) {
            return *g_overrides.deviceModel;
        }
    }
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? "PC" : product;
}

std::string SystemInfo::operatingSystem() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_overrides.operatingSystem) {
            return *g_overrides.operatingSystem;
        }
    }
    std::string out = "Linux";
    struct utsname u {};
    if (uname(&u) == 0) {
        out += " ";
        out += u.release;
    }
    std::ifstream in("/etc/os-release");
    std::string line;
    while (in && std::getline(in, line)) {
        // A prefix test; 12 is the length of PRETTY_NAME=, so PRETTY_NAME="Foo 1" adds Foo 1
        // without the quotes.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string v = line.substr(12);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
                v = v.substr(1, v.size() - 2);
            }
            out += " " + v;
            break;
        }
    }
    return out;
}

std::vector<SystemInfo::HostAddress> SystemInfo::ResolveOwnHostName() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Checked first, so a forced failure wins over addresses that are also set.
        if (g_overrides.failResolution) {
            throw std::runtime_error("name resolution failed");
        }
        if (g_overrides.ownAddresses) {
            return *g_overrides.ownAddresses;
        }
    }
    char name[256] = {};
    // One byte is held back so that the zeroed buffer stays terminated.
    if (gethostname(name, sizeof(name) - 1) != 0) {
        throw std::runtime_error("cannot read the host name");
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // With no socket type given, the resolver would list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = getaddrinfo(name, nullptr, &hints, &result);
    if (rc != 0) {
        throw std::runtime_error(std::string("name resolution failed: ") + gai_strerror(rc));
    }
    std::vector<HostAddress> out;
    for (addrinfo* a = result; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof(text));
            out.push_back({true, text});
        } else if (a->ai_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof(text));
            out.push_back({false, text});
        }
    }
    freeaddrinfo(result);
    return out;
}

} // namespace engine
