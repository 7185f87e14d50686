#pragma once
// Values that cross the Android bridge: what a host method takes and returns.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine::android {

class HostProxy;

// A reference to an object on the host side (an activity, a kit instance). Empty when null.
struct JObject {
    std::string tag; // what the host calls it ("activity", a class name, ...); empty = null
    int64_t id = 0;
    bool isNull() const { return tag.empty(); }
    bool operator==(const JObject&) const = default;
};

using JValue = std::variant<std::monostate, bool, int32_t, std::string, std::vector<uint8_t>, JObject,
                            std::shared_ptr<HostProxy>>;

enum class ReturnKind { Void, Int, String, Object };

// For logs and test tables: "s:text", "i:3", "b:true", "bytes[4]", "obj:activity", "proxy:<iface>", "null".
std::string Describe(const JValue& value);

inline JValue Str(std::string s) { return JValue(std::move(s)); }
inline JValue I32(int32_t i) { return JValue(i); }
inline JValue Bool(bool b) { return JValue(b); }
inline JValue Bytes(std::vector<uint8_t> b) { return JValue(std::move(b)); }

} // namespace engine::android
